/*
 * Pins down which UTF-16 units the shared map holds: first its totals, then single units on both
 * sides of its limits, each asked for by value and as a text of one unit.
 */
#include "codec/linebreak/CJIS90Map.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(CJIS90Map, HoldsAsciiAndJisX0208Only) {
  const CJIS90Map& map = CJIS90Map::Instance();
  // The 127 ASCII units from 0x0001 to 0x007F and the 6,879 characters of JIS X 0208 make 7,006;
  // NUL is not counted.
  EXPECT_EQ(map.CharacterCount(), 7006u);
  EXPECT_EQ(map.PageCount(), 27u);
  struct Case {
    const char* name;
    char16_t u;
    bool held;
  };
  const Case kCases[] = {
      {"NUL", 0x0000, false},
      {"SOH", 0x0001, true},
      {"letter", u'A', true},
      {"DEL", 0x007F, true},
      {"hiragana a", u'あ', true},
      {"full-width tilde as cp932 maps the wave dash", 0xFF5E, true},
      {"parallel", 0x2225, true},
      {"full-width minus", 0xFF0D, true},
      {"cent", 0xFFE0, true},
      {"pound", 0xFFE1, true},
      {"not sign", 0xFFE2, true},
      {"horizontal bar", 0x2015, true},
      {"kanji of the last row", 0x7199, true},  // 熙, the last character of row 84
      {"wave dash of other tables", 0x301C, false},
      {"em dash of other tables", 0x2014, false},
      {"NEC circled one", 0x2460, false},
      {"NEC roman numeral one", 0x2160, false},
      {"IBM extension kanji", 0x7E8A, false},  // 纊
      {"yen sign", 0x00A5, false},
      {"half-width katakana", 0xFF71, false},
      {"user-defined area", 0xE000, false},
      {"high surrogate", 0xD840, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map.Holds(c.u), c.held);
    // The length is given outright because a view made from the pointer alone would be empty for
    // NUL.
    const char16_t text[] = {c.u, 0};
    EXPECT_EQ(map.Contains(std::u16string_view(text, 1), 0), c.held);
  }
}

}  // namespace
}  // namespace taruvo
