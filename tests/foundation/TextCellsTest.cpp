/*
 * Checks how many display cells text takes, with wide East Asian characters counting as two, and
 * how text is cut to a number of cells. Ambiguous and private-use characters count as one cell.
 */
#include "foundation/TextCells.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(TextCells, CellsFollowEastAsianWidth) {
  struct Case {
    const char* name;
    char32_t character;
    int cells;
  };
  const Case kCases[] = {
      {"ascii", U'A', 1},
      {"hiragana", U'\u3042', 2},
      {"kanji", U'\u4E9C', 2},
      {"ideographic space", U'\u3000', 2},
      {"full-width letter", U'\uFF21', 2},
      {"half-width katakana", U'\uFF71', 1},
      {"ambiguous circle", U'\u25CB', 1},
      {"supplementary kanji", U'\U00020B9F', 2},
      {"private use", U'\uE000', 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharacterCells(c.character), c.cells);
  }
}

TEST(TextCells, LeftByCellsNeverSplitsACharacter) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::size_t cells;
    std::u16string_view left;
  };
  // The result may use fewer cells than allowed: with 5 cells, two wide characters take 4 and the
  // third, which needs 2, is left out. A surrogate pair is likewise dropped whole.
  const Case kCases[] = {
      {"ascii", u"abcdef", 3, u"abc"},
      {"wide fits exactly", u"\u3042\u3044\u3046", 4, u"\u3042\u3044"},
      {"wide does not fit half", u"\u3042\u3044\u3046", 5, u"\u3042\u3044"},
      {"mixed", u"a\u3042b", 3, u"a\u3042"},
      {"half-width katakana", u"\uFF71\uFF72\uFF73", 2, u"\uFF71\uFF72"},
      {"surrogate pair kept whole", u"a\U00020B9F", 2, u"a"},
      {"surrogate pair fits", u"a\U00020B9F", 3, u"a\U00020B9F"},
      {"zero cells", u"abc", 0, u""},
      {"more cells than text", u"ab", 10, u"ab"},
      {"empty", u"", 5, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeftByCells(c.text, c.cells), c.left);
  }
  // 1 + 2 + 1 + 2 cells; the last character is one wide character made of two code units.
  EXPECT_EQ(TextCells(u"a\u3042\uFF71\U00020B9F"), 6u);
  // A surrogate without its partner counts as one cell.
  EXPECT_EQ(TextCells(std::u16string(1, char16_t(0xD800))), 1u);
}

}  // namespace
}  // namespace taruvo
