#include "codec/linebreak/CharTypes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace taruvo {
namespace {

constexpr uint32_t RTL = kTypeRightToLeft, EN = kTypeEuropeanNumber, WS = kTypeWhiteSpace,
                   NSP = kTypeNonSpacing, DIA = kTypeDiacritic, VOW = kTypeVowelMark, SYM = kTypeSymbol,
                   KATA = kTypeKatakana, HIRA = kTypeHiragana, HALF = kTypeHalfWidth, FULL = kTypeFullWidth,
                   IDEO = kTypeIdeograph, ALPHA = kTypeAlpha;

// Frozen results of the one mapping from ICU properties: a change of ICU or
// of the mapping shows here first. Every code point of a row must match.
struct Row {
  char32_t first;
  char32_t last;
  uint32_t types;
};
constexpr Row kGolden[] = {
    // blanks and controls
    {0x0020, 0x0020, WS | HALF},
    {0x3000, 0x3000, WS | FULL},
    {0x000C, 0x000C, WS},
    {0x2000, 0x200A, WS},
    {0x0009, 0x0009, 0},  // a tab is a segment separator, not a blank
    {0x000A, 0x000A, 0},
    {0x000D, 0x000D, 0},
    {0x0000, 0x0008, 0},
    {0x00A0, 0x00A0, 0},  // no-break space separates numbers, it is no blank
    {0x200D, 0x200D, 0},
    // digits
    {U'0', U'9', EN | HALF},
    {0xFF10, 0xFF19, EN | FULL},
    {0x00B2, 0x00B3, EN},
    {0x06F0, 0x06F9, EN},
    {0x0660, 0x0669, 0},  // Arabic-Indic digits are Arabic numbers
    {0x2460, 0x2460, 0},  // circled digit one
    // letters
    {U'A', U'Z', ALPHA | HALF},
    {U'a', U'z', ALPHA | HALF},
    {0x00C0, 0x00C5, ALPHA},
    {0x00E0, 0x00E1, ALPHA},
    {0x0391, 0x0391, ALPHA},
    {0x0410, 0x044F, ALPHA},
    {0xFF21, 0xFF3A, ALPHA | FULL},
    {0xFF41, 0xFF5A, ALPHA | FULL},
    {0xAC00, 0xAC10, ALPHA | FULL},
    {0x0915, 0x0915, ALPHA},
    // punctuation and symbols
    {U'!', U'!', HALF},
    {U'(', U')', HALF},
    {U'$', U'$', SYM | HALF},
    {U'+', U'+', SYM | HALF},
    {U'<', U'>', SYM | HALF},
    {U'^', U'^', SYM | DIA | HALF},
    {U'`', U'`', SYM | DIA | HALF},
    {U'~', U'~', SYM | HALF},
    {0x00B7, 0x00B7, 0},  // the middle dot is a diacritic by property, but punctuation
    {0x00B4, 0x00B4, SYM | DIA},
    {0xFF01, 0xFF01, FULL},
    {0xFF04, 0xFF04, SYM | FULL},
    {0xFF3E, 0xFF3E, SYM | DIA | FULL},
    {0xFF5E, 0xFF5E, SYM | FULL},
    {0xFFE0, 0xFFE1, SYM | FULL},
    {0xFFE5, 0xFFE6, SYM | FULL},
    {0x3001, 0x3002, FULL},
    {0x300C, 0x300F, FULL},
    {0x30FB, 0x30FB, FULL},  // katakana middle dot: punctuation, not kana
    {0xFF61, 0xFF65, HALF},  // half-width 。「」、・
    {0x1F600, 0x1F64F, SYM | FULL},
    // kana
    {0x3041, 0x3096, HIRA | ALPHA | FULL},
    {0x309D, 0x309F, HIRA | ALPHA | FULL},
    {0x30A1, 0x30FA, KATA | ALPHA | FULL},
    {0x30FD, 0x30FF, KATA | ALPHA | FULL},
    {0x31F0, 0x31FF, KATA | ALPHA | FULL},
    {0x30FC, 0x30FC, KATA | HIRA | DIA | ALPHA | FULL},
    {0x3099, 0x309A, KATA | HIRA | NSP | DIA | FULL},
    {0x309B, 0x309C, KATA | HIRA | SYM | DIA | FULL},
    {0xFF66, 0xFF6F, KATA | ALPHA | HALF},
    {0xFF70, 0xFF70, KATA | HIRA | DIA | ALPHA | HALF},
    {0xFF71, 0xFF9D, KATA | ALPHA | HALF},
    {0xFF9E, 0xFF9F, KATA | HIRA | DIA | ALPHA | HALF},
    {0x30A0, 0x30A0, FULL},  // double hyphen: punctuation
    // ideographs
    {0x4E00, 0x4E10, IDEO | ALPHA | FULL},
    {0x9FA0, 0x9FA5, IDEO | ALPHA | FULL},
    {0x3400, 0x3410, IDEO | ALPHA | FULL},
    {0x20000, 0x2000F, IDEO | ALPHA | FULL},
    {0x3006, 0x3006, IDEO | ALPHA | FULL},
    {0x3007, 0x3007, IDEO | FULL},
    {0xF929, 0xF929, IDEO | ALPHA | FULL},
    {0x2F00, 0x2F10, IDEO | SYM | FULL},
    // marks
    {0x0300, 0x0304, NSP | DIA},
    {0x093E, 0x093E, VOW},
    {0x0941, 0x0941, NSP | VOW},
    {0xFE0F, 0xFE0F, NSP},
    // right-to-left
    {0x05D0, 0x05EA, RTL | ALPHA},
    {0x0627, 0x063A, RTL | ALPHA},
};

TEST(CharTypes, MatchTheFrozenTable) {
  for (const Row& row : kGolden) {
    for (char32_t c = row.first; c <= row.last; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      SCOPED_TRACE(name);
      EXPECT_EQ(CharTypesOf(c), row.types);
    }
  }
}

}  // namespace
}  // namespace taruvo
