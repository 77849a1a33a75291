/*
 * Pins the conversion from UTF-8 to Shift_JIS, above all what becomes of input that has no valid
 * result. A malformed sequence, a surrogate or a character without a Shift_JIS form gives one
 * question mark for the whole sequence, not one for each byte. An incomplete sequence is held
 * between Convert calls until more bytes or Reset decide it.
 */
#include "codec/filter/CUTF8toShiftJIS.h"

#include <gtest/gtest.h>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CUTF8toShiftJIS, ConvertsAlikeHoweverTheInputIsCut) {
  struct Case { const char* name; std::string_view in, out; };
  constexpr Case kCases[] = {
      {"hiragana a", "\xe3\x81\x82", "\x82\xa0"},
      {"broken sequence, then the byte on its own", "\xc3\x41", "?A"},
      {"beyond U+FFFF", "\xf0\x9f\x98\x80", "?"},
      {"stray continuation byte", "\x80", "?"},
      {"0xFE and 0xFF", "\xfe\xff", "??"},
      {"half-width katakana", "\xef\xbd\xb1", "\xb1"},
      {"ASCII and NUL", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
      {"no Shift_JIS form", "\xc3\xa9", "?"},
      {"overlong slash", "\xc0\xaf", "?"},
      {"overlong three-byte NUL", "\xe0\x80\x80", "?"},
      {"overlong four-byte", "\xf0\x80\x80\xaf", "?"},
      {"surrogate", "\xed\xa0\x80", "?"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "?"},
      {"five-byte form", "\xf8\x88\x80\x80\x80", "?"},
      {"six-byte form", "\xfc\x84\x80\x80\x80\x80", "?"},
      {"sequence cut by a lead byte", "\xe3\x81\xe3\x81\x82", "?\x82\xa0"},
      {"wave dash", "\xef\xbd\x9e", "\x81\x60"},
      {"mixed line", "Re: \xe6\x97\xa5\xe6\x9c\xac\r\n", "Re: \x93\xfa\x96\x7b\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CUTF8toShiftJIS>(), c.in, c.out);
  }
}

TEST(CUTF8toShiftJIS, LongRunsConvertAcrossTheStagingBatches) {
  // 1,000 hiragana "a" with a broken sequence just before the 512th unit.
  std::string in;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    // Characters 0 to 510 come first, so this question mark is the 512th character of the output.
    // The lead byte of the next hiragana is what ends the broken sequence.
    if (i == 511) {
      in += "\xe3\x81";
      expected += "?";
    }
    in += "\xe3\x81\x82";
    expected += "\x82\xa0";
  }
  test::ExpectFilterOutput(test::Maker<CUTF8toShiftJIS>(), in, expected);
}

// Without Reset, 0x82 would complete E3 81 82 and give a hiragana. After it the byte is a stray
// continuation.
TEST(CUTF8toShiftJIS, ResetAbandonsASequence) {
  CUTF8toShiftJIS filter;
  EXPECT_EQ(filter.Convert("\xe3\x81"), "");
  filter.Reset();
  EXPECT_EQ(filter.Convert("\x82"), "?");
}

}  // namespace
}  // namespace taruvo
