// The UTF-16 and the Shift_JIS searcher against a table of patterns, fold
// switches and texts; the rows the code page can hold also run through the
// Shift_JIS searcher, which agrees except where its byte cells fold
// otherwise (its own table below).
#include "sort/searcher/CStringSearcher.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/text/Cp932.h"
#include "sort/searcher/CSSMap.h"
#include "sort/searcher/CStringSearcherSJIS.h"

namespace taruvo {
namespace {

// Position and length count UTF-16 units of the text, not of the pattern: the single cell ガ found
// as カ゛ has length 2. In rows that find nothing both are fillers and are not compared.
struct SearcherCase {
  const char* name;
  std::u16string_view pattern;
  bool caseSensitive, widthSensitive, ignoreBlanks, kanaSensitive;
  std::u16string_view text;
  bool found;
  int position, length;
};

// The switches stand in the order case, width, blanks, kana. In "restart after a voiced first
// cell" the pattern ガキ meets カ゛カ゛キ: at 0 the first cell takes two units, but the next unit is カ
// and not キ, so that try fails. The search goes on and matches at 2, where カ゛ and キ give length 3.
// In "restart after a partial match" aab fails at 0 on its third cell and fits at 1, so a failed
// try must not skip units that can start a match.
constexpr SearcherCase kSearcherCases[] = {
    {"voiced finds precomposed", u"ガ", 1, 1, 0, 1, u"xガ", true, 1, 1},
    {"voiced finds base and mark", u"ガ", 1, 1, 0, 1, u"aカ゛b", true, 1, 2},
    {"voiced finds half-width pair", u"ガ", 1, 0, 0, 1, u"ｶﾞ", true, 0, 2},
    {"voiced width-sensitive misses half-width", u"ガ", 1, 1, 0, 1, u"ｶﾞ", false, 0, 0},
    {"half-width base, full-width mark", u"ガ", 1, 0, 0, 1, u"ｶ゛", true, 0, 2},
    {"hiragana voiced finds base and mark", u"が", 1, 1, 0, 1, u"か゛", true, 0, 2},
    {"plain finds base of base and mark", u"か", 1, 1, 0, 1, u"か゛", true, 0, 1},
    {"plain misses precomposed voiced", u"か", 1, 1, 0, 1, u"が", false, 0, 0},
    {"base and mark pattern joins", u"か゛", 1, 1, 0, 1, u"が", true, 0, 1},
    {"semi-voiced finds base and mark", u"パ", 1, 1, 0, 1, u"ハ゜", true, 0, 2},
    {"semi-voiced finds half-width", u"パ", 1, 0, 0, 1, u"ﾊﾟ", true, 0, 2},
    {"voiced misses semi-voiced mark", u"バ", 1, 1, 0, 1, u"ハ゜", false, 0, 0},
    {"mark with blanks between", u"ガ", 1, 1, 1, 1, u"カ ゛", true, 0, 3},
    {"lone mark is a plain cell", u"゛", 1, 1, 0, 1, u"x゛", true, 1, 1},
    {"kana folded", u"カタカナ", 1, 1, 0, 0, u"かたかな", true, 0, 4},
    {"kana sensitive", u"カタカナ", 1, 1, 0, 1, u"かたかな", false, 0, 0},
    {"full-width upper finds ASCII lower", u"ＡＢＣ", 0, 0, 0, 1, u"xabc", true, 1, 3},
    {"ASCII lower finds full-width upper", u"abc", 0, 0, 0, 1, u"ＡＢＣ", true, 0, 3},
    {"case sensitive", u"ABC", 1, 0, 0, 1, u"abc", false, 0, 0},
    {"width sensitive", u"abc", 0, 1, 0, 1, u"ａｂｃ", false, 0, 0},
    {"Greek case", u"Σ", 0, 1, 0, 1, u"σ", true, 0, 1},
    {"blank in pattern ignored", u"a b", 1, 1, 1, 1, u"ab", true, 0, 2},
    {"ideographic space in text ignored", u"ab", 1, 1, 1, 1, u"a\u3000b", true, 0, 3},
    {"blanks count", u"ab", 1, 1, 0, 1, u"a b", false, 0, 0},
    {"restart after a partial match", u"aab", 1, 1, 0, 1, u"aaab", true, 1, 3},
    {"restart after a voiced first cell", u"ガキ", 1, 1, 0, 1, u"カ゛カ゛キ", true, 2, 3},
    {"japanese word among text", u"検索", 1, 1, 0, 1, u"全文検索です", true, 2, 2},
    {"half-width katakana folded", u"ｶﾀｶﾅ", 1, 0, 0, 1, u"カタカナ", true, 0, 4},
    {"empty text", u"a", 1, 1, 0, 1, u"", false, 0, 0},
    {"text shorter than pattern", u"abc", 1, 1, 0, 1, u"ab", false, 0, 0},
};

TEST(CStringSearcherTest, TableOfPatternsAndTexts) {
  for (const SearcherCase& c : kSearcherCases) {
    SCOPED_TRACE(c.name);
    CStringSearcher searcher;
    ASSERT_TRUE(searcher.Compile(c.pattern, c.caseSensitive, c.widthSensitive, c.ignoreBlanks, c.kanaSensitive));
    int position = -1, length = -1;
    // Find and Search are two ways into the same search and have to give the same answer for a
    // row.
    EXPECT_EQ(searcher.Find(c.text, position, length), c.found);
    EXPECT_EQ(searcher.Search(c.text), c.found);
    if (c.found) {
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(length, c.length);
    }
  }
}

TEST(CStringSearcherTest, ShiftJisSearcherAgreesOnTheRowsItFoldsAlike) {
  // Rows where the byte cells answer otherwise: a voiced kana against its
  // base and a sound mark, and the case of letters other than ASCII.
  const std::set<std::string_view> kFoldedOtherwise = {
      "voiced finds base and mark",      "half-width base, full-width mark", "hiragana voiced finds base and mark",
      "base and mark pattern joins",     "semi-voiced finds base and mark",  "mark with blanks between",
      "Greek case",                      "restart after a voiced first cell",
  };
  int compared = 0;
  for (const SearcherCase& c : kSearcherCases) {
    // The Shift_JIS Compile takes no kana switch, so rows that fold kana have no counterpart
    // there. Exceptions are looked up by the text of the row's name, so a row renamed in the table
    // but not in the set is compared again and fails.
    if (!c.kanaSensitive || kFoldedOtherwise.contains(c.name)) continue;
    SCOPED_TRACE(c.name);
    const std::string bytes = Utf16ToCp932(c.text);
    // A character that the code page lacks would come back changed. The row stops here then,
    // instead of searching bytes that differ from its text.
    ASSERT_EQ(Cp932ToUtf16(bytes), c.text) << "every kana-sensitive row is code page 932 text";
    CStringSearcherSJIS searcher;
    ASSERT_TRUE(searcher.Compile(c.pattern, c.caseSensitive, c.widthSensitive, c.ignoreBlanks));
    EXPECT_EQ(searcher.Search(bytes), c.found);
    ++compared;
  }
  // Of the 30 rows one folds kana and eight are listed as exceptions, which leaves 21. The bound
  // is thus exact: one more exception, or one row fewer among those compared, fails the test until
  // the number is changed too.
  EXPECT_GT(compared, 20);
}

// The Shift_JIS searcher's cells: each character matches its own bytes,
// its pair of HalfFullWidthPairs when width is not sensitive, and for an
// ASCII letter the other case; nothing else is folded.
TEST(CStringSearcherTest, ShiftJisCellsFoldByTheirBytePairs) {
  struct SjisCase {
    const char* name;
    std::u16string_view pattern;
    bool caseSensitive, widthSensitive, ignoreBlanks;
    std::u16string_view text;
    bool found;
  };
  // The row with @ rests on the bytes of ァ, 0x83 0x40: the second byte equals an ASCII @, so a
  // search that steps byte by byte instead of character by character would find it. In the
  // width-sensitive rows ｶﾞ is still one cell of two bytes, which is why a lone ｶ does not satisfy
  // it.
  constexpr SjisCase kCases[] = {
      {"grave accent finds its full-width form", u"`", 1, 0, 0, u"x｀y", true},
      {"tilde finds the overline", u"~", 1, 0, 0, u"x￣y", true},
      {"overline finds the tilde", u"￣", 1, 0, 0, u"x~y", true},
      {"backslash finds the yen sign", u"\\", 1, 0, 0, u"C:￥dir", true},
      {"quotation mark finds the closing curly quote", u"\"", 1, 0, 0, u"a”b", true},
      {"apostrophe finds the closing curly quote", u"'", 1, 0, 0, u"a’b", true},
      {"grave accent, width sensitive", u"`", 1, 1, 0, u"x｀y", false},
      {"voiced kana misses its base and a sound mark", u"ガ", 1, 1, 0, u"カ゛", false},
      {"voiced kana finds its half-width pair", u"ガ", 1, 0, 0, u"ｶﾞ", true},
      {"half-width pair finds the voiced kana", u"ｶﾞ", 1, 0, 0, u"ガ", true},
      {"half-width pair, width sensitive", u"ｶﾞ", 1, 1, 0, u"ガ", false},
      {"half-width letter before a sound mark is one cell", u"ｶﾞ", 1, 1, 0, u"ｶ", false},
      {"base and mark pattern misses the voiced kana", u"カ゛", 1, 1, 0, u"ガ", false},
      {"half-width sound mark finds the full-width one", u"ﾞ", 1, 0, 0, u"゛", true},
      {"Greek keeps its case", u"Σ", 0, 1, 0, u"σ", false},
      {"Cyrillic keeps its case", u"Я", 0, 0, 0, u"я", false},
      {"full-width letter finds the other case in full width", u"Ａ", 0, 1, 0, u"ａ", true},
      {"full-width letter, width sensitive, misses ASCII", u"Ａ", 0, 1, 0, u"a", false},
      {"ASCII letter finds all four forms", u"a", 0, 0, 0, u"Ａ", true},
      {"hiragana and katakana differ", u"カ", 1, 0, 0, u"か", false},
      {"a trail byte is no character", u"@", 1, 1, 0, u"ァ", false},
      {"full-width space skipped in the text", u"ab", 1, 1, 1, u"a\u3000b", true},
      {"tab and line end skipped in the text", u"ab", 1, 1, 1, u"a\t\r\nb", true},
      {"restart after a partial match", u"ａａｂ", 1, 1, 0, u"ａａａｂ", true},
  };
  for (const SjisCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Utf16ToCp932(c.text);
    ASSERT_EQ(Cp932ToUtf16(bytes), c.text);
    CStringSearcherSJIS searcher;
    ASSERT_TRUE(searcher.Compile(c.pattern, c.caseSensitive, c.widthSensitive, c.ignoreBlanks));
    EXPECT_EQ(searcher.Search(bytes), c.found);
  }
}

// A cell holds the character's forms largest first, with their masks: the
// ASCII letter a, case and width folded, is ａ, Ａ, a and A.
TEST(CStringSearcherTest, ShiftJisCellOfALetterHoldsItsFourFormsSorted) {
  CStringSearcherSJIS searcher;
  ASSERT_TRUE(searcher.Compile(u"a", false, false, false));
  ASSERT_EQ(searcher.CellCount(), 1);
  const CStringSearcherSJIS::Cell& cell = searcher.GetCell(0);
  // A two-byte form is a little-endian word with the lead byte in the low half: ａ is the bytes 82
  // 81 and becomes 0x8182. One-byte forms carry the mask 0x00FF, so the byte that follows them in
  // the text does not take part in the comparison.
  EXPECT_EQ(cell.forms, (std::array<uint16_t, 4>{0x8182, 0x6082, 0x61, 0x41}));
  EXPECT_EQ(cell.masks, (std::array<uint16_t, 4>{0xFFFF, 0xFFFF, 0x00FF, 0x00FF}));
  // Compiling again replaces the earlier cells, so the count is 1 and not 2.
  ASSERT_TRUE(searcher.Compile(u"ｶﾞ", true, false, false));
  ASSERT_EQ(searcher.CellCount(), 1);
  // The half-width pair B6 DE fills one word just as ガ, 83 4B, does. Form slots that are not
  // needed stay 0.
  EXPECT_EQ(searcher.GetCell(0).forms, (std::array<uint16_t, 4>{0xDEB6, 0x4B83, 0, 0}));
}

TEST(CStringSearcherTest, CompileLimits) {
  const std::u16string eighty(80, u'x');
  struct LimitCase {
    const char* name;
    std::u16string pattern;
    bool ignoreBlanks;
    bool compiles;
  };
  // The limit counts cells after joining, not units: 79 letters and か゛ are 81 units but 80 cells,
  // and compile. A voiced mark with no base before it is a cell of its own, so 81 of them are too
  // many. Ignored blanks make no cells, and a pattern left with none does not compile.
  const LimitCase cases[] = {
      {"80 cells", eighty, false, true},
      {"81 cells", eighty + u"x", false, false},
      {"80 cells and a joining mark", std::u16string(79, u'x') + u"か゛", false, true},
      {"80 lone voiced marks", std::u16string(80, u'゛'), false, true},
      {"81 cells of voiced marks", std::u16string(81, u'゛'), false, false},
      {"empty", u"", false, false},
      {"blanks only, ignored", u" \u3000\t", true, false},
      {"blanks only, kept", u" \u3000", false, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    CStringSearcher searcher;
    EXPECT_EQ(searcher.Compile(c.pattern, true, true, c.ignoreBlanks, true), c.compiles);
    if (!c.compiles) {
      // After a failed Compile the searcher must find nothing, even in a text that begins with the
      // very pattern it was given.
      EXPECT_FALSE(searcher.Search(c.pattern + u"xyz"));
    }
  }
}

TEST(CStringSearcherTest, ShiftJisSearcherOffOutsideTheCodePage) {
  CStringSearcherSJIS sjis;
  EXPECT_FALSE(sjis.Compile(u"a😀", true, true, false));
  EXPECT_TRUE(sjis.IsDisabled());
  // A question mark is the usual substitute for a character outside a code page. If the pattern
  // were converted with such a substitute, this search would wrongly succeed.
  EXPECT_FALSE(sjis.Search("a?"));
  CStringSearcher wide;
  ASSERT_TRUE(wide.Compile(u"a😀", true, true, false, true));
  EXPECT_TRUE(wide.Search(u"xa😀"));
}

TEST(CStringSearcherTest, ThirdFoldCombinationLeavesEarlierSearchersAlone) {
  CStringSearcher folded, exact;
  ASSERT_TRUE(folded.Compile(u"ＡＢ", false, false, false, true));
  ASSERT_TRUE(exact.Compile(u"AB", true, true, false, true));
  CStringSearcher third;
  ASSERT_TRUE(third.Compile(u"カ", true, false, false, false));
  // Three fold combinations have been compiled by now, yet two keys are cached. Searchers
  // therefore cannot count on the cache still holding the tables they were compiled with.
  EXPECT_EQ(CSSMap::Instance().CachedKeys().size(), 2u);
  CStringSearcher fourth;
  ASSERT_TRUE(fourth.Compile(u"b", false, true, false, false));
  // These searches run after a fourth combination has come in, so they fail if a table that an
  // earlier searcher uses is dropped or refilled along with the cache.
  EXPECT_TRUE(folded.Search(u"xab"));
  EXPECT_FALSE(exact.Search(u"xab"));
  EXPECT_TRUE(exact.Search(u"xAB"));
  EXPECT_TRUE(third.Search(u"ｶ"));
  const CStringSearcher copy = folded;
  EXPECT_TRUE(copy.Search(u"ａb"));
  // The pattern is kept as it was given, in full width, not in its folded form.
  EXPECT_EQ(copy.GetPattern(), u"ＡＢ");
}

TEST(CStringSearcherTest, PrefilterKeepsLeftmostMatchOverLongText) {
  // Runs past the eight-unit steps of the prefilter and its tail.
  for (size_t at = 0; at < 40; ++at) {
    SCOPED_TRACE(at);
    std::u16string text(41, u'あ');
    // Two units replace two, so the text stays 41 long. In the last round, at 39, the sound mark
    // is the final unit, and the match must still be found with nothing behind it.
    text.replace(at, 2, u"カ゛");
    CStringSearcher searcher;
    ASSERT_TRUE(searcher.Compile(u"が", true, true, false, false));
    int position = -1, length = -1;
    ASSERT_TRUE(searcher.Find(text, position, length));
    EXPECT_EQ(position, static_cast<int>(at));
    EXPECT_EQ(length, 2);
    text[at + 5 < text.size() ? at + 5 : 0] = u'\0';
  }
}

}  // namespace
}  // namespace taruvo
