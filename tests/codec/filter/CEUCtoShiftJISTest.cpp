/*
 * Converts EUC-JP bytes to Shift_JIS, with a character's first bytes kept between calls until the
 * rest arrives. Pairs are recoded, 8E forms shrink to one katakana byte, and 8F forms, three bytes
 * long, become the substitute 81 AC.
 */
#include "codec/filter/CEUCtoShiftJIS.h"

#include <gtest/gtest.h>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CEUCtoShiftJIS, ConvertsAlikeHoweverTheInputIsCut) {
  struct Case { const char* name; std::string_view in, out; };
  constexpr Case kCases[] = {
      {"one kanji", "\xb0\xa1", "\x88\x9f"},
      {"half-width katakana", "\x8e\xb1", "\xb1"},
      {"JIS X 0212 becomes the geta mark", "\x8f\xb0\xa1", "\x81\xac"},
      {"ASCII between", "a\xa4\xa2" "b", "a\x82\xa0" "b"},
      {"hiragana line", "\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf\r\n",
       "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n"},
      {"trail below 0x80 is taken as it comes", "\xb0\x21", "\x88\x9f"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CEUCtoShiftJIS>(), c.in, c.out);
  }
}

TEST(CEUCtoShiftJIS, ResetDropsAHalfCharacter) {
  CEUCtoShiftJIS filter;
  EXPECT_EQ(filter.Convert("\xb0"), "");
  // Trail bytes below 0x80 are accepted, so without Reset the waiting B0 would swallow the "A".
  filter.Reset();
  EXPECT_EQ(filter.Convert("A"), "A");
}

}  // namespace
}  // namespace taruvo
