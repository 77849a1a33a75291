/*
 * Converts ISO-2022-JP to Shift_JIS, where escape sequences switch between single-byte, two-byte
 * and katakana modes. The mode, an unfinished escape and the first half of a pair carry over
 * between Convert calls, and Reset clears them.
 */
#include "codec/filter/CJIStoShiftJIS.h"

#include <gtest/gtest.h>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CJIStoShiftJIS, ConvertsAlikeHoweverTheInputIsCut) {
  struct Case { const char* name; std::string_view in, out; };
  constexpr Case kCases[] = {
      {"one kanji", "\x1b$B\x30\x21\x1b(B", "\x88\x9f"},
      {"ESC $ @ selects two-byte mode too", "\x1b$@\x30\x21\x1b(JA", "\x88\x9f" "A"},
      {"pair cut off by ESC ( B", "\x1b$B\x30\x1b(BA", "?A"},
      {"pending byte forgotten by a new ESC $ B", "\x1b$B\x30\x1b$B\x30\x21", "\x88\x9f"},
      {"katakana by escape", "\x1b(I\x31", "\xb1"},
      {"katakana by SO and SI", "\x0e\x31\x0f\x31", "\xb1\x31"},
      {"katakana escape drops a pending byte", "\x1b$B\x30\x1b(I\x31", "\xb1"},
      {"unknown two-byte set passes through", "\x1b$(D\x21\x21", "\x1b$(D!!"},
      {"unknown escape passes through", "\x1b" "Ax", "\x1b" "Ax"},
      {"ESC ESC keeps one ESC and waits", "\x1b\x1b$B\x30\x21", "\x1b\x88\x9f"},
      {"ESC $ ESC", "\x1b$\x1b(Bx", "\x1b$x"},
      {"ESC ( ESC", "\x1b(\x1b$B\x30\x21", "\x1b(\x88\x9f"},
      {"8-bit Shift_JIS in single-byte mode passes", "a\x82\xa0z", "a\x82\xa0z"},
      {"control characters count as halves in two-byte mode", "\x1b$B\r\n\x1b(B", "\x77\x29"},
      {"subject line with hiragana and ASCII",
       "Re: \x1b$B$3$s$K$A$O\x1b(B!", "Re: \x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd!"},
      {"second row of the level-2 kanji", "\x1b$B\x60\x21\x1b(B", "\xe0\x9f"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CJIStoShiftJIS>(), c.in, c.out);
  }
}

TEST(CJIStoShiftJIS, ResetForgetsModeAndPendingBytes) {
  CJIStoShiftJIS filter;
  EXPECT_EQ(filter.Convert("\x1b$B\x30"), "");
  filter.Reset();
  // Without Reset, 0x21 would complete the pair 30 21 and come out as 88 9F.
  EXPECT_EQ(filter.Convert("\x21" "A"), "\x21" "A");
}

TEST(CJIStoShiftJIS, BufferGrowsInPagesOnlyForLargerChunks) {
  CJIStoShiftJIS filter;
  (void)filter.Convert(std::string(100, 'a'));
  EXPECT_EQ(filter.Capacity(), 4096u);
  (void)filter.Convert(std::string(4087, 'a'));  // bound 4,097
  // Growth follows the worst-case bound, not the real output: 4087 letters would fit in 4096
  // bytes, but the bound is one byte over.
  EXPECT_EQ(filter.Capacity(), 8192u);
  (void)filter.Convert("a");
  // A small chunk afterwards doesn't shrink the buffer.
  EXPECT_EQ(filter.Capacity(), 8192u);
}

}  // namespace
}  // namespace taruvo
