/*
 * Cuts sample texts into lines with CUniStr, by display width and by UTF-8 size, and compares the
 * line records that come back. WrapWidth and WrapBytes build a fresh CUniStr for each text and
 * apply the break rules before wrapping; the width path also has to measure the extents in
 * between. The two tables fix exact results. The random test shares one CUniStr between both kinds
 * of wrapping and has CheckLines test rules that hold for whatever text comes up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "codec/linebreak/CUniStr.h"
#include "codec/linebreak/CUnicodeMap.h"
#include "tests/codec/DefaultBreakSets.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {


using Lines = std::vector<CUniStrLineInfo>;

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into unnamed
// namespaces. That is why this function stands between the two unnamed blocks; moved into one,
// failures would show raw bytes instead of these fields.
void PrintTo(const CUniStrLineInfo& line, std::ostream* os) {
  *os << "{" << line.first << ", " << line.count << ", " << (line.wrapped ? "wrapped" : "ends") << "}";
}

namespace {

// Glue marks units [first, last) as one unbreakable word, as a link would be.
struct Glue {
  size_t first;
  size_t last;
};

// The glue flags go in before ApplyBreakRules, and the extents are measured before WrapByWidth
// uses them. The extra columns are room for what may hang past the limit: "abc def ghi" at 7
// columns with 2 extra gives a first line of 8 units, the space included, but with 0 extra the
// eighth column has no room and the line falls back to "abc ".
Lines WrapWidth(std::u16string_view text, int32_t columns, int32_t extra, Glue glue = {0, 0}) {
  CUniStr s(text);
  for (size_t i = glue.first; i < glue.last; ++i) s.AddFlags(i, kCharGlue);
  DefaultBreakSets sets;
  s.ApplyBreakRules(&sets.noBegin, &sets.noEnd);
  s.MeasureExtents(nullptr);  // cells: "0" is 1 wide, kana and kanji 2
  Lines lines;
  s.WrapByWidth(columns, extra, lines);
  return lines;
}

Lines WrapBytes(std::u16string_view text, int32_t bytes) {
  CUniStr s(text);
  DefaultBreakSets sets;
  s.ApplyBreakRules(&sets.noBegin, &sets.noEnd);
  Lines lines;
  s.WrapByBytes(bytes, lines);
  return lines;
}

TEST(CUniStrWrap, ByWidth) {
  struct Case {
    const char* name;
    std::u16string_view text;
    int32_t columns;
    int32_t extra;
    Lines lines;
    Glue glue = {0, 0};
  };
  // Positions and counts are UTF-16 units, so a surrogate pair counts 2. A line's count leaves out
  // its line break: in "ab\r\ncd\ref" the lines start at 0, 4 and 7, since CR LF takes two units
  // and a lone CR one. A break at the very end of the text adds no further empty line.
  const Case kCases[] = {
      {"fits", u"abc def", 10, 0, {{0, 7, false}}},
      {"breaks between words, the space hangs", u"abc def ghi", 7, 2, {{0, 8, true}, {8, 3, false}}},
      {"without hanging room the space moves down", u"abc def ghi", 7, 0, {{0, 4, true}, {4, 7, false}}},
      {"full stop hangs past the limit", u"あいうえお。かき", 10, 2, {{0, 6, true}, {6, 2, false}}},
      {"full stop without room takes the character before it along", u"あいうえお。かき", 10, 0,
       {{0, 4, true}, {4, 4, false}}},
      {"opening bracket does not end a line", u"あいう「えお」", 8, 0, {{0, 3, true}, {3, 4, false}}},
      {"long word is cut inside", u"abcdefghij", 4, 2, {{0, 4, true}, {4, 4, true}, {8, 2, false}}},
      {"wide character wider than the line stands alone", u"漢字", 1, 0, {{0, 1, true}, {1, 1, false}}},
      {"surrogate pairs are never split", u"\U0002000B\U0002000B\U0002000B", 3, 0,
       {{0, 2, true}, {2, 2, true}, {4, 2, false}}},
      {"pair wider than the line", u"\U0002000B\U0002000B", 1, 0, {{0, 2, true}, {2, 2, false}}},
      {"combining marks stay with their base", u"e\u0301e\u0301e\u0301", 3, 0, {{0, 2, true}, {2, 2, true}, {4, 2, false}}},
      {"line breaks of every kind", u"ab\r\ncd\ref\ngh\r\n", 10, 0,
       {{0, 2, false}, {4, 2, false}, {7, 2, false}, {10, 2, false}}},
      {"empty lines", u"\n\r\n", 10, 0, {{0, 0, false}, {1, 0, false}}},
      {"empty text", u"", 10, 0, {}},
      {"tab reaches the next stop of eight", u"a\tb", 8, 0, {{0, 2, true}, {2, 1, false}}},
      {"tab after eight columns", u"abcdefgh\tx", 16, 0, {{0, 9, true}, {9, 1, false}}},
      {"glued link is taken whole", u"ab http://example.com/x cd", 10, 0,
       {{0, 3, true}, {3, 20, true}, {23, 3, false}}, {4, 23}},
      {"glued run up to the line break", u"http://example.com\nx", 5, 0, {{0, 18, false}, {19, 1, false}}, {1, 18}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapWidth(c.text, c.columns, c.extra, c.glue), c.lines);
  }
}

TEST(CUniStrWrap, ByBytes) {
  struct Case {
    const char* name;
    std::u16string_view text;
    int32_t bytes;
    Lines lines;
  };
  // Sizes are UTF-8 bytes while the records still count UTF-16 units. With a limit of 4, "a" (1
  // byte) and the pair after it (4 bytes) would make 5, so the pair starts its own line, and "b"
  // has to move on as well.
  const Case kCases[] = {
      {"three bytes per kana", u"にほんごのテキスト", 9, {{0, 3, true}, {3, 3, true}, {6, 3, false}}},
      {"pair counts four bytes", u"a\U0002000Bb", 4, {{0, 1, true}, {1, 2, true}, {3, 1, false}}},
      {"pair wider than the limit", u"\U0002000B", 3, {{0, 2, false}}},
      {"two-byte letters", u"αβγδ", 4, {{0, 2, true}, {2, 2, false}}},
      {"right-to-left letters count as written", u"אבגד", 4, {{0, 2, true}, {2, 2, false}}},
      {"mark adds its bytes to the base", u"e\u0301e\u0301", 3, {{0, 2, true}, {2, 2, false}}},
      {"words", u"one two three", 8, {{0, 8, true}, {8, 5, false}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapBytes(c.text, c.bytes), c.lines);
  }
}

// Random text of words, kana, kanji, pairs, marks and line breaks.
std::u16string RandomText(std::mt19937& rng, size_t pieces) {
  static const std::u16string_view kParts[] = {
      u"word", u" ", u"。", u"「", u"」", u"日本語", u"かな", u"ｶﾀｶﾅ", u"\U0002000B", u"\U0001F600",
      u"e\u0301", u"か\u3099", u"\r\n", u"\n", u"\t", u"αβ", u"אב", u"…", u"longlonglonglongword",
  };
  // The upper bound of uniform_int_distribution is inclusive, hence the minus one.
  std::uniform_int_distribution<size_t> pick(0, std::size(kParts) - 1);
  std::u16string text;
  for (size_t i = 0; i < pieces; ++i) text += kParts[pick(rng)];
  return text;
}

bool IsLineEnd(char16_t u) { return u == u'\r' || u == u'\n'; }

// Lines cover the text in order, skipping only line breaks; no line starts
// inside a character; a line over the limit holds one character.
void CheckLines(const CUniStr& s, const Lines& lines, const std::function<size_t(std::u16string_view)>& size,
                size_t limit) {
  const std::u16string_view text = s.Text();
  // The first unit no line has covered yet. Units skipped before a line must be line breaks, and a
  // line that starts earlier than this position fails the equality check, so overlaps are caught
  // as well as gaps.
  size_t pos = 0;
  for (const CUniStrLineInfo& line : lines) {
    while (pos < line.first) ASSERT_TRUE(IsLineEnd(text[pos++])) << "gap at " << pos;
    ASSERT_EQ(line.first, pos);
    if (line.first < text.size()) {
      ASSERT_FALSE(s.IsContinuation(line.first)) << "line starts inside a character";
    }
    const std::u16string_view body = s.SourceText().substr(line.first, line.count);
    if (size(body) > limit) {
      size_t end = line.first + 1;
      while (end < text.size() && s.IsContinuation(end)) ++end;
      EXPECT_EQ(end, line.first + line.count) << "overlong line of more than one character";
    }
    pos = line.first + line.count;
  }
  while (pos < text.size()) ASSERT_TRUE(IsLineEnd(text[pos++]));
}

TEST(CUniStrWrap, RandomTextStaysWithinTheLimits) {
  std::mt19937 rng(20240501);
  DefaultBreakSets sets;
  for (int round = 0; round < 300; ++round) {
    const std::u16string text = RandomText(rng, 1 + round % 60);
    CUniStr s(text);
    s.ApplyBreakRules(&sets.noBegin, &sets.noEnd);
    Lines lines;
    s.WrapByBytes(76, lines);
    CheckLines(s, lines, [](std::u16string_view t) { return Utf16ToUtf8(t).size(); }, 76);
    s.MeasureExtents(nullptr);
    // The vector still holds the lines of the byte pass. WrapByWidth has to start it afresh, or
    // the old lines would stand before the new ones and CheckLines would fail on their order.
    s.WrapByWidth(12, 0, lines);
    CheckLines(s, lines, [](std::u16string_view) { return size_t{0}; }, 12);
  }
}

}  // namespace
}  // namespace taruvo
