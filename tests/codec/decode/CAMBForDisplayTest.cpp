/*
 * Drives the display text block through appends, Finish and GetText, and pins down where it stops
 * taking text. The limit is looked at before an append and not inside it, so one append may carry
 * the length past kLimit. Later appends are dropped and Finish puts one notice after the kept
 * text.
 */
#include "codec/decode/CAMBForDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

TEST(CAMBForDisplayTest, StopsAfterTheLimitWithOneNotice) {
  CAMBForDisplay block;
  // The loop lands exactly on kLimit only while kLimit is a multiple of 0x1000.
  const std::u16string chunk(0x1000, u'x');
  while (block.GetLength() < CAMBForDisplay::kLimit) block.AppendChars(chunk);
  ASSERT_EQ(block.GetLength(), CAMBForDisplay::kLimit);
  // Not yet above the limit: this append goes in whole.
  block.AppendString(u"abc");
  EXPECT_EQ(block.GetLength(), CAMBForDisplay::kLimit + 3);
  EXPECT_FALSE(block.IsTruncated());
  block.AppendChar(u'd');
  block.AppendChars(u"ef");
  EXPECT_TRUE(block.IsTruncated());
  EXPECT_EQ(block.GetLength(), CAMBForDisplay::kLimit + 3);
  block.Finish();
  // The second call must not add the notice again.
  block.Finish();
  const CUniStr text = block.GetText();
  EXPECT_EQ(text.GetLength(), CAMBForDisplay::kLimit + 3 + CAMBForDisplay::kNotice.size());
  EXPECT_EQ(text.Text().substr(CAMBForDisplay::kLimit),
            std::u16string(u"abc") + std::u16string(CAMBForDisplay::kNotice));
}

TEST(CAMBForDisplayTest, FinishWithoutOverflowAddsNothing) {
  CAMBForDisplay block;
  block.AppendString(u"hello");
  block.Finish();
  EXPECT_EQ(block.GetText().Text(), u"hello");
}

TEST(CAMBForDisplayTest, ResetClearsTextAndFlags) {
  CAMBForDisplay block;
  const std::u16string big(CAMBForDisplay::kLimit + 1, u'x');
  block.AppendChars(big);
  // The big chunk went in whole, so this dropped unit is what marks the block truncated.
  block.AppendChar(u'y');
  block.Finish();
  ASSERT_TRUE(block.IsTruncated());
  block.Reset();
  EXPECT_FALSE(block.IsTruncated());
  block.AppendString(u"new");
  block.Finish();
  EXPECT_EQ(block.GetText().Text(), u"new");
}

TEST(CAMBForDisplayTest, KeepsNulUnitsUntilFinalised) {
  CAMBForDisplay block;
  const char16_t units[] = {u'a', u'\0', u'b'};
  block.AppendChars(units, 3);
  EXPECT_EQ(block.GetLength(), 3u);
  // Only the "a" goes in: 3 + 1 = 4.
  block.AppendString(std::u16string_view(units, 3));  // a string ends at its NUL
  EXPECT_EQ(block.GetLength(), 4u);
}

}  // namespace
}  // namespace taruvo
