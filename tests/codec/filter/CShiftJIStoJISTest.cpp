/*
 * Pins the conversion from Shift_JIS to seven-bit JIS, where escape sequences switch between
 * double-byte and single-byte mode. A switch is written only when the mode changes, so a run of
 * kanji shares one sequence and text ending in kanji gets no closing one. The last test sends the
 * whole double-byte range through CJIStoShiftJIS and back.
 */
#include "codec/filter/CShiftJIStoJIS.h"

#include <gtest/gtest.h>

#include "codec/filter/CJIStoShiftJIS.h"
#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CShiftJIStoNewJIS, ConvertsAlikeHoweverTheInputIsCut) {
  struct Case { const char* name; std::string_view in, out; };
  // The literal is split before "A" because A is a hex digit and would join the \x9f escape.
  constexpr Case kCases[] = {
      {"kanji then ASCII", "\x88\x9f" "A", "\x1b$B\x30\x21\x1b(JA"},
      {"no closing sequence at the end", "\x88\x9f", "\x1b$B\x30\x21"},
      {"two kanji share one sequence", "\x88\x9f\x88\x9f", "\x1b$B\x30\x21\x30\x21"},
      {"half-width katakana stay raw", "\xb1", "\xb1"},
      {"closing NUL brings single-byte mode back", std::string_view("\x82\xa0\0", 3),
       std::string_view("\x1b$B\x24\x22\x1b(J\0", 9)},
      {"lead byte of the upper range", "\xe0\x9f", "\x1b$B\x60\x21"},
      {"ideographic space, trail below 0x7F", "\x81\x40", "\x1b$B\x21\x21"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CShiftJIStoNewJIS>(), c.in, c.out);
  }
}

TEST(CShiftJIStoJIS, UsesTheSequencesItWasGiven) {
  test::ExpectFilterOutput(test::Maker<CShiftJIStoJIS>(std::string_view("<"), std::string_view(">>")),
                           "a\x88\x9f" "b", "a<\x30\x21>>b");
}

TEST(CShiftJIStoNewJIS, EveryDoubleByteCharacterRoundTripsThroughIso2022Jp) {
  // Rows 0x81-0x9F and 0xE0-0xEF with every trail byte: the arithmetic of the
  // two directions must be each other's inverse.
  std::string sjis;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    // Lead bytes 0xA0 to 0xDF are skipped: half-width katakana are single bytes there. What
    // remains is 47 leads with 188 trails each, 8,836 characters.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      sjis.push_back(static_cast<char>(lead));
      sjis.push_back(static_cast<char>(trail));
    }
  }
  // The ASCII tail forces the switch back to single-byte mode, so both directions handle it.
  sjis += "end";
  CShiftJIStoNewJIS toJis;
  const std::string jis(toJis.Convert(sjis));
  for (char c : jis) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  CJIStoShiftJIS back;
  EXPECT_EQ(back.Convert(jis), sjis);
}

}  // namespace
}  // namespace taruvo
