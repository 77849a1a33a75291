/*
 * Checks text widths in two units: cells, fixed for each character, and columns, which depend on
 * the installed reference measurer. MeasureTextColumns divides a text's width by that of "0" and
 * rounds up, while LeftByCells cuts by cells whatever is installed. A fake font with uneven widths
 * is put in place for some tests to tell the two apart.
 */
#include "platform/services/TextMeasurer.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// A measurer with the widths of a proportional font: "0" is 7 wide, every
// other unit 5, so that rounding up to whole columns shows.
class FiveWideMeasurer final : public TextMeasurer {
 public:
  int32_t ZeroWidth() const override { return 7; }
  bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override {
    ends.clear();
    int32_t x = 0;
    // One end for each UTF-16 unit, as a running total: "00" gives 7, 14 and "abc" gives 5, 10,
    // 15.
    for (char16_t u : text) ends.push_back(x += u == u'0' ? 7 : 5);
    return true;
  }
};

// Installs a reference measurer and puts the previous one back when it goes. Declare it after the
// measurer it is given, so that the restore runs while that measurer still exists.
class ReferenceScope {
 public:
  explicit ReferenceScope(const TextMeasurer* m) : m_previous(SetReferenceTextMeasurer(m)) {}
  ~ReferenceScope() { SetReferenceTextMeasurer(m_previous); }

 private:
  const TextMeasurer* m_previous;
};

TEST(CellTextMeasurer, CountsCp932BytesElseEastAsianWidth) {
  struct Case {
    const char* name;
    char32_t c;
    int32_t cells;
  };
  // The CP932 form decides first: "※" is ambiguous in width but two bytes there, so it takes 2
  // cells. Without such a form the East Asian width decides, and ambiguous counts as narrow: "é"
  // takes 1.
  const Case kCases[] = {
      {"ascii letter", U'a', 1},
      {"digit zero", U'0', 1},
      {"hiragana", U'あ', 2},
      {"kanji", U'漢', 2},
      {"full-width letter", U'Ａ', 2},
      {"ideographic space", U'\u3000', 2},
      {"half-width katakana", U'ｱ', 1},
      {"half-width sound mark", U'ﾞ', 1},
      {"reference mark, ambiguous, double-byte", U'※', 2},
      {"white circle, ambiguous, double-byte", U'○', 2},
      {"circled digit one, an NEC row", U'①', 2},
      {"greek alpha", U'α', 2},
      {"multiplication sign", U'×', 2},
      {"tab, a single byte", U'\t', 1},
      {"nul, a single byte", U'\0', 1},
      {"latin small e acute, no form, ambiguous", U'é', 1},
      {"combining acute, no form, ambiguous", U'\u0301', 1},
      {"combining voiced mark, no form, wide", U'\u3099', 2},
      {"zero width joiner, no form, neutral", U'\u200D', 1},
      {"hangul, no form, wide", U'한', 2},
      {"emoji", U'\U0001F600', 2},
      {"supplementary kanji", U'\U0002000B', 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellTextMeasurer::CellsOf(c.c), c.cells);
  }
}

TEST(CellTextMeasurer, PrefixWidthsGiveAPairItsWidthOnTheFirstUnit) {
  CellTextMeasurer cells;
  std::vector<int32_t> ends;
  // Six characters' units add 1, 2, 2, 0, 1 and 1: the pair's second unit repeats the end 5, and
  // the combining mark counts a cell of its own.
  ASSERT_TRUE(cells.MeasurePrefixes(u"aあ\U0002000Be\u0301", ends));
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 3, 5, 5, 6, 7}));
  ASSERT_TRUE(cells.MeasurePrefixes(u"\xD800x", ends));  // lone surrogate: one cell
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 2}));
}

TEST(MeasureTextColumns, CountsColumnsRoundedUp) {
  EXPECT_EQ(MeasureTextColumns(u""), 0);
  EXPECT_EQ(MeasureTextColumns(u"abc"), 3);
  EXPECT_EQ(MeasureTextColumns(u"あいう"), 6);
  EXPECT_EQ(MeasureTextColumns(u"ｱｲｳ"), 3);
  EXPECT_EQ(MeasureTextColumns(u"※○①α×"), 10);
  FiveWideMeasurer font;
  // From here on a column is 7 wide: "00" is 14 and makes 2 columns, and "a" is 5 and still takes
  // a whole one.
  ReferenceScope scope(&font);
  EXPECT_EQ(MeasureTextColumns(u"00"), 2);
  EXPECT_EQ(MeasureTextColumns(u"abc"), 3);  // 15 / 7 rounded up
  EXPECT_EQ(MeasureTextColumns(u"a"), 1);
}

TEST(LeftByCells, KeepsTheLongestFittingPrefix) {
  struct Case {
    const char* name;
    std::u16string_view text;
    int32_t cells;
    std::u16string_view kept;
  };
  const Case kCases[] = {
      {"fits whole", u"abc", 3, u"abc"},
      {"cut in ascii", u"abcdef", 4, u"abcd"},
      {"wide character does not fit half", u"あいう", 5, u"あい"},
      {"pair kept whole or dropped", u"a\U0002000Bb", 2, u"a"},
      {"pair fits", u"a\U0002000Bb", 3, u"a\U0002000B"},
      {"combining mark fits with its base", u"e\u0301x", 2, u"e\u0301"},
      {"a base whose mark does not fit goes too", u"ae\u0301x", 2, u"a"},
      {"a base goes with every mark after it", u"ae\u0301\u0323x", 3, u"a"},
      {"emoji with its selector fits", u"a\U0001F600\uFE0Fb", 4, u"a\U0001F600\uFE0F"},
      {"emoji whose selector does not fit goes whole", u"a\U0001F600\uFE0F", 3, u"a"},
      {"supplementary kanji with its ideographic selector fits", u"a\U0002000B\U000E0100", 4,
       u"a\U0002000B\U000E0100"},
      {"supplementary kanji whose ideographic selector does not fit goes", u"a\U0002000B\U000E0100", 3, u"a"},
      {"kanji whose ideographic selector does not fit goes", u"a漢\U000E0100", 3, u"a"},
      {"lone high surrogate is a character of its own", u"a\xD800\u0301", 2, u"a"},
      {"double-byte symbols take two cells", u"※○①α×", 5, u"※○"},
      {"no cells", u"abc", 0, u""},
      {"empty text", u"", 5, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeftByCells(c.text, c.cells), c.kept);
  }
}

// Both texts would fit whole if the font counted: 7 columns are 49 wide, the five symbols 25 and
// the eight letters 40. By cells, three symbols take 6 and a fourth would make 8, so the cut comes
// after the third.
TEST(LeftByCells, CountsCellsWhateverMeasurerIsInstalled) {
  FiveWideMeasurer font;
  ReferenceScope scope(&font);
  EXPECT_EQ(LeftByCells(u"※○①α×", 7), u"※○①");
  EXPECT_EQ(LeftByCells(u"abcdefgh", 7), u"abcdefg");
}

}  // namespace
}  // namespace taruvo
