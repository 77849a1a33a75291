/*
 * Checks how a string for line breaking turns UTF-16 text into shown text, flags per unit, break
 * rules and widths. Text is appended, then finalised, which settles the shown text, the classes
 * and the continuation flags; charset marks, break rules and extents are added by later calls that
 * work on those units. Most tests compare a table of short texts unit by unit, while the flag
 * tests also set long generated texts against the same text sent through the general way. Widths
 * come from the reference measurer or from a scripted one that records the pieces it is handed.
 */
#include "codec/linebreak/CUniStr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "codec/linebreak/CUnicodeMap.h"
#include "codec/linebreak/CharTypes.h"
#include "tests/codec/DefaultBreakSets.h"
#include "platform/services/TextMeasurer.h"

namespace taruvo {
namespace {


// Builds a string of this one character, so nothing before it can sway the class, and reads its
// first unit. Above U+FFFF the character becomes a surrogate pair: for U+1F600 the rest is 0xF600,
// which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
CharClass ClassOfChar(char32_t c) {
  std::u16string text;
  if (c >= 0x10000) {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(c);
  }
  return CUniStr(text).ClassAt(0);
}

// Classes of single characters, frozen; each row holds for every code point in it.
TEST(CUniStrClasses, MatchTheFrozenTable) {
  struct Row {
    char32_t first;
    char32_t last;
    CharClass cls;
  };
  constexpr Row kRows[] = {
      {0x0020, 0x0020, kClassWhiteSpace},
      {0x3000, 0x3000, kClassWhiteSpace},
      {0x2000, 0x200A, kClassWhiteSpace},
      {0x0000, 0x0000, kClassWhiteSpace},  // a NUL reads as a space
      {0x0001, 0x000B, kClassHalfOther},
      {0x000C, 0x000C, kClassWhiteSpace},  // form feed
      {0x000D, 0x001F, kClassHalfOther},
      {U'0', U'9', kClassHalfAlnum},
      {0x00B2, 0x00B3, kClassHalfAlnum},
      {0xFF10, 0xFF19, kClassFullAlnum},
      {0x0660, 0x0669, kClassHalfOther},
      {U'A', U'Z', kClassHalfAlnum},
      {U'a', U'z', kClassHalfAlnum},
      {0x00C0, 0x00D6, kClassHalfAlnum},
      {0x0391, 0x03A1, kClassHalfAlnum},
      {0x0410, 0x044F, kClassHalfAlnum},
      {0xFF21, 0xFF3A, kClassFullAlnum},
      {0xFF41, 0xFF5A, kClassFullAlnum},
      {0xAC00, 0xAC20, kClassFullAlnum},
      {U'!', U'/', kClassHalfOther},
      {U':', U'@', kClassHalfOther},
      {U'[', U'`', kClassHalfOther},
      {U'{', U'~', kClassHalfOther},
      {0x00A0, 0x00A0, kClassHalfOther},
      {0x00B7, 0x00B7, kClassHalfOther},
      {0x2460, 0x2473, kClassHalfOther},
      {0x25CB, 0x25CB, kClassHalfOther},
      {0xFF61, 0xFF65, kClassHalfOther},
      {0xFFE8, 0xFFEE, kClassHalfOther},
      {0xE000, 0xE010, kClassHalfOther},
      {0xFF01, 0xFF0F, kClassFullOther},
      {0xFF1A, 0xFF20, kClassFullOther},
      {0xFF3B, 0xFF40, kClassFullOther},
      {0xFF5B, 0xFF60, kClassFullOther},
      {0xFFE0, 0xFFE6, kClassFullOther},
      {0x3001, 0x3003, kClassFullOther},
      {0x3008, 0x3011, kClassFullOther},
      {0x30FB, 0x30FB, kClassFullOther},
      {0x30A0, 0x30A0, kClassFullOther},
      {0x1F600, 0x1F610, kClassFullOther},
      {0x3041, 0x3096, kClassHiragana},
      {0x309D, 0x309F, kClassHiragana},
      {0x30A1, 0x30FA, kClassKatakana},
      {0x30FD, 0x30FF, kClassKatakana},
      {0x32D0, 0x32FE, kClassKatakana},
      {0x30FC, 0x30FC, kClassKatakana},  // alone: no hiragana before it
      {0x309B, 0x309C, kClassKatakana},
      {0xFF66, 0xFF9F, kClassHalfKatakana},
      {0x4E00, 0x4E80, kClassIdeograph},
      {0x9F00, 0x9FA5, kClassIdeograph},
      {0x3005, 0x3007, kClassIdeograph},
      {0x2E80, 0x2E99, kClassIdeograph},
      {0xF900, 0xF910, kClassIdeograph},
      {0x20000, 0x20010, kClassIdeograph},
      {0x05D0, 0x05EA, kClassHalfOther},  // right-to-left letters read as "?"
  };
  for (const Row& row : kRows) {
    // Both ends of a row belong to it, and every code point gets a string of its own, so no kana
    // state passes from one to the next.
    for (char32_t c = row.first; c <= row.last; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      SCOPED_TRACE(name);
      EXPECT_EQ(ClassOfChar(c), row.cls);
    }
  }
}

// A full-width mark is hiragana only if the unit right before it is, and a mark so classed passes
// this on, so a whole run follows its first kana. The comma in the last case ends this and the
// mark is katakana again. Half-width marks stay half-width katakana even after hiragana.
TEST(CUniStrClasses, SharedKanaMarksTakeTheClassOfTheKanaBefore) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<CharClass> classes;
  };
  const Case kCases[] = {
      {"after hiragana", u"あー", {kClassHiragana, kClassHiragana}},
      {"after katakana", u"アー", {kClassKatakana, kClassKatakana}},
      {"after kanji", u"漢ー", {kClassIdeograph, kClassKatakana}},
      {"runs of marks", u"あーー゛", {kClassHiragana, kClassHiragana, kClassHiragana, kClassHiragana}},
      {"half-width", u"あｰﾞ", {kClassHiragana, kClassHalfKatakana, kClassHalfKatakana}},
      {"hiragana seen through punctuation", u"あ、ー", {kClassHiragana, kClassFullOther, kClassKatakana}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUniStr s(c.text);
    // Stops the test on a wrong length, since the loop below indexes the string by the size of the
    // expected list.
    ASSERT_EQ(s.GetLength(), c.classes.size());
    for (size_t i = 0; i < c.classes.size(); ++i) EXPECT_EQ(s.ClassAt(i), c.classes[i]) << "unit " << i;
  }
}

// A mark or vowel sign continues the character before it only if there is one to continue: after a
// space or at the start it gets no flag and stands as a character of its own. The same holds for a
// low surrogate after a space.
TEST(CUniStrFlags, ContinuationWordAndSurrogateFlags) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<uint32_t> lowFlags;  // bits below the class
  };
  const Case kCases[] = {
      {"half-width digit is a word character", u"1", {kCharWord}},
      {"full-width digit is not", u"１", {0}},
      {"greek letter is past the word range", u"α", {0}},
      {"latin letter with combining accent", u"e\u0301", {kCharWord, kCharCombining}},
      {"kana with combining voiced mark", u"か\u3099", {0, kCharCombining}},
      {"mark after a space does not continue it", u" \u0301", {0, 0}},
      {"mark at the start", u"\u0301", {0}},
      {"vowel sign", u"क\u093E", {0, kCharCombining}},
      {"surrogate pair", u"\U0002000B", {kCharHighSurrogate, kCharLowSurrogate}},
      {"lone high surrogate", u"\xD840x", {kCharHighSurrogate, kCharWord}},
      {"lone low surrogate after a space", u" \xDC0B", {0, 0}},
      {"variation selector", u"葛\uFE0F", {0, kCharCombining}},
      {"spacing sound mark is its own character", u"か゛", {0, 0}},
      {"middle dot is its own character", u"a\u00B7b", {kCharWord, 0, kCharWord}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUniStr s(c.text);
    ASSERT_EQ(s.GetLength(), c.lowFlags.size());
    // The class lies above the low sixteen bits; the mask leaves it out, so this test fails only
    // on the flags themselves.
    for (size_t i = 0; i < c.lowFlags.size(); ++i) EXPECT_EQ(s.Flags(i) & 0xFFFF, c.lowFlags[i]) << "unit " << i;
  }
}

TEST(CUniStrFlags, ContinuationUnitsCarryTheClassOfTheirBase) {
  // The units are e, its accent and the two halves of U+2000B, so units 1 and 3 are the
  // continuations and take the class of units 0 and 2.
  CUniStr s(u"e\u0301\U0002000B");
  EXPECT_EQ(s.ClassAt(1), kClassHalfAlnum);
  EXPECT_EQ(s.ClassAt(2), kClassIdeograph);
  EXPECT_EQ(s.ClassAt(3), kClassIdeograph);
}

// Text of the Basic Multilingual Plane alone takes its flags from one table
// per unit; the flags are those every other text gets, unit by unit (a
// supplementary character at the end sends the text the general way and
// changes nothing before it).
TEST(CUniStrFlags, PlaneTextGetsTheFlagsOfTheGeneralWay) {
  const auto compare = [](const std::u16string& text) {
    const CUniStr plane(text);
    const CUniStr general(text + u"\U0001F600");
    // Runs over the length of the original text only; the two units of the added character have no
    // counterpart in the plane string.
    for (size_t i = 0; i < text.size(); ++i) {
      if (plane.Flags(i) != general.Flags(i)) {
        ADD_FAILURE() << "unit " << i << " U+" << std::hex << static_cast<int>(text[i]);
        // One difference is enough: a wrong state can spoil all units after it, and these texts
        // run to over a hundred thousand units.
        return;
      }
    }
  };
  // Every unit but the surrogates and the right-to-left ones (which send a
  // text the general way), after a letter, a space, a hiragana and a
  // katakana.
  const uint16_t* const types = BmpCharTypes();
  for (const char16_t before : {u'a', u' ', u'\u3042', u'\u30A2'}) {
    std::u16string text;
    // The counter is wider than a unit because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t u = 0; u < 0x10000; ++u) {
      if ((u >= 0xD800 && u <= 0xDFFF) || (types[u] & kTypeRightToLeft) != 0) continue;
      // Repeating the opening unit before each tested one sets the kana state anew, so a unit is
      // judged by this neighbour and not by whatever was tested before it.
      text += before;
      text += static_cast<char16_t>(u);
    }
    compare(text);
  }
  // Runs of kana, prolonged sound and voicing marks, combining marks, digits,
  // spaces and NULs in every order.
  const std::u16string pool = u"\u3042\u30A2\u30FC\uFF70\uFF9E\uFF9F\u3099\u0301\u0E31 a1\uFF71\u4E00\u3000\t";
  // The fixed seed gives the same texts on every run. The loop over lengths further down draws
  // from this generator too, so changing the number of draws here changes its texts as well.
  std::mt19937 random(3);
  for (int n = 0; n < 200; ++n) {
    std::u16string text;
    for (int k = 0; k < 40; ++k) text += pool[random() % pool.size()];
    if (n % 5 == 0) text += u'\0';
    compare(text);
  }
  // A right-to-left unit or a lone surrogate late in the text sends it the
  // general way after the table has set the flags before it.
  for (const char16_t late : {char16_t{0x05D0}, char16_t{0xD800}, char16_t{0xDC00}}) compare(pool + pool + late + pool);
  // Texts of every length up to a few rounds of sixteen units, where the
  // kana state runs on through marks that keep it across the rounds' ends;
  // without combining marks (the rounds take the text whole), with one now
  // and then (a round unit by unit), and with NULs anywhere.
  const std::u16string kana = u"\u3042\u30A2\u30FC\u30FC\u30FC\uFF70\uFF9E\u309B a1\u4E00\u3000\uFF71\u3093";
  for (int n = 0; n < 400; ++n) {
    std::u16string text;
    // Lengths run from 0 to 99, each four times, so a text ends at every place within a round of
    // sixteen.
    const int length = n % 100;
    for (int k = 0; k < length; ++k) {
      const uint32_t pick = random() % 64;
      // Picks 0 and 1, one draw in 64 each, become a combining mark only in every third text and a
      // NUL only in every fourth. In the other texts they fall through to the kana list like any
      // other pick, which leaves many texts free of both.
      text += pick == 0 && n % 3 == 1 ? u'\u0301' : pick == 1 && n % 4 == 2 ? u'\0' : kana[pick % kana.size()];
    }
    compare(text);
  }
  for (const char16_t opening : {u'\u3042', u'\u30A2', u'a'}) {
    // Each further mark moves all that follows by one unit, so the changes from one kana to the
    // other land on every place in a round; with up to 39 marks the run also spans more than two
    // whole rounds.
    for (size_t marks = 0; marks < 40; ++marks) {
      compare(std::u16string(1, opening) + std::u16string(marks, u'\u30FC') + u"\u30A2\u30FC\u3042" +
              std::u16string(20, u'\uFF70') + u"a\u30FC");
    }
  }
  // A combining mark after a visible unit and after a space, at every
  // place in a round.
  for (size_t at = 0; at < 40; ++at) {
    std::u16string text(48, u'\u3042');
    text[at] = u'\u3099';
    compare(text);
    if (at == 0) continue;
    // With the space before it the mark no longer continues a character, so the same place is
    // tried with the mark both joined and standing alone.
    text[at - 1] = u' ';
    compare(text);
  }
}

// The NULs the flags are set past read as spaces, wherever they stand.
TEST(CUniStr, EveryNulOfALongTextBecomesASpace) {
  for (size_t at = 0; at < 40; ++at) {
    std::u16string text(40, u'\u3042');
    text[at] = u'\0';
    std::u16string shown = text;
    shown[at] = u' ';
    SCOPED_TRACE(at);
    EXPECT_EQ(CUniStr(text).Text(), shown);
  }
}

TEST(CUniStr, NulBecomesSpaceAndRightToLeftBecomesQuestionMark) {
  // The length of 3 is needed: without it the literal would end at its NUL and only the a would
  // reach the string.
  CUniStr s(std::u16string(u"a\0b", 3));
  EXPECT_EQ(s.Text(), u"a b");
  CUniStr rtl(u"xשלוםy");
  // Each right-to-left unit gives one question mark, so the four letters stay four units and an
  // index means the same place in the shown and the source text.
  EXPECT_EQ(rtl.Text(), u"x????y");
  EXPECT_EQ(rtl.SourceText(), u"xשלוםy");
  CUniStr plain(u"abc");
  EXPECT_EQ(plain.SourceText(), u"abc");
}

// The shown text without flags must be what finalising gives, on both sides
// of the shortcut for text without right-to-left blocks.
TEST(CUniStr, ShownTextEqualsTheFinalisedText) {
  // 0xD802 is also the high half of U+10800 (0x800 >> 10 is 2), so the lone surrogate begins just
  // like the Cypriot case but has no low half after it. U+058F is the last code point before the
  // Hebrew block, which starts at U+0590.
  const std::u16string cases[] = {
      u"",
      std::u16string(u"a\0b", 3),
      u"日本語のテキスト abc\r\n",
      u"xשלוםy",
      u"عربي and latin",
      u"\U00010800 cypriot, a supplementary right-to-left letter",
      u"lone \xD802 high surrogate",
      u"\u058F\u0590\u05BE edge of the Hebrew block",
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(CUniStr::ShownText(cases[i]), CUniStr(cases[i]).Text()) << "case " << i;
  }
}

// Pieces add up until Finalize: ab, the first two units of cdef, and e give abcde. From then on
// appending has no effect and a second Finalize changes nothing, until Empty clears the text and
// opens the string for appending again.
TEST(CUniStr, AppendingStopsAtFinalize) {
  CUniStr s;
  s.Append(u"ab");
  s.AppendChars(u"cdef", 2);
  s.AppendChar(u'e');
  EXPECT_FALSE(s.IsFinalized());
  s.Finalize();
  s.Append(u"zz");
  s.Finalize();
  EXPECT_EQ(s.Text(), u"abcde");
  EXPECT_EQ(std::u16string_view(s.c_str()), u"abcde");
  s.Empty();
  EXPECT_FALSE(s.IsFinalized());
  EXPECT_EQ(s.GetLength(), 0u);
  s.Append(u"x");
  s.Finalize();
  EXPECT_EQ(s.Text(), u"x");
}

TEST(CUniStr, AssignRangeCopiesTextFlagsAndExtents) {
  CUniStr s(u"aあ\U0002000Bz");
  DefaultBreakSets sets;
  // Rules and extents are set before any range is taken, because the parts are expected to carry
  // them over without applying or measuring anything themselves.
  s.ApplyBreakRules(&sets.noBegin, &sets.noEnd);
  int32_t avg = 0;
  s.MeasureExtents(&avg);
  struct Case {
    const char* name;
    ptrdiff_t first;
    ptrdiff_t count;
    std::u16string_view text;
  };
  // The source has five units: a, the kana, the two halves of U+2000B and z. Positions count
  // units, so the pair fills 2 and 3, and a first of 9 lies past the end.
  const Case kCases[] = {
      {"middle", 1, 3, u"あ\U0002000B"},
      {"negative count runs to the end", 2, -1, u"\U0002000Bz"},
      {"count past the end is cut", 4, 10, u"z"},
      {"first past the end is empty", 9, 2, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUniStr part;
    part.AssignRange(s, c.first, c.count);
    EXPECT_TRUE(part.IsFinalized());
    EXPECT_TRUE(part.HasBreakRules());
    EXPECT_EQ(part.Text(), c.text);
    EXPECT_EQ(part.AverageWidth(), avg);
    for (size_t i = 0; i < part.GetLength(); ++i) {
      EXPECT_EQ(part.Flags(i), s.Flags(c.first + i));
      EXPECT_EQ(part.Extent(i), s.Extent(c.first + i));
    }
  }
  CUniStr copy(s);
  EXPECT_EQ(copy.Text(), s.Text());
  // Unit 2 is the high half of the pair, which holds the two cells of the whole character.
  EXPECT_EQ(copy.Extent(2), 2);
  CUniStr self(s);
  // Source and target are the same object here, so the range has to survive the target's old text
  // being replaced.
  self.AssignRange(self, 1, 1);
  EXPECT_EQ(self.Text(), u"あ");
}

// Marks hold for a whole character: e alone would have both, but its accent has neither, so both
// units end with none. ASCII characters carry the JIS mark as well, and a NUL counts as the space
// it has become.
TEST(CUniStr, MarkCharsetFlags) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<uint32_t> marks;
  };
  const Case kCases[] = {
      {"ascii and kana", u"aあ", {kCharAscii | kCharJis, kCharJis}},
      {"outside JIS X 0208", u"①～〜ｱ", {0, kCharJis, 0, 0}},
      {"space from NUL", std::u16string_view(u"\0", 1), {kCharAscii | kCharJis}},
      {"base loses marks its continuation lacks", u"e\u0301", {0, 0}},
      {"kana with combining voiced mark", u"か\u3099", {0, 0}},
      {"surrogate pair", u"\U0002000B", {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUniStr s(c.text);
    s.MarkCharsetFlags();
    for (size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_EQ(s.Flags(i) & (kCharAscii | kCharJis), c.marks[i]) << "unit " << i;
    }
  }
}

// A break before a unit needs the consent of both sides: the unit must be allowed to begin a line
// and the one before it to end one. So the kanji after an opening bracket gets no break, while the
// one after a full stop does. Word characters hold together even across a combining mark, as the x
// after the accented e shows.
TEST(CUniStr, ApplyBreakRules) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<uint32_t> rules;  // kCharNoBegin, kCharNoEnd, kCharBreakBefore per unit
  };
  constexpr uint32_t B = kCharBreakBefore, NB = kCharNoBegin, NE = kCharNoEnd;
  const Case kCases[] = {
      {"no break inside a word", u"ab cd", {B, 0, NB, B, 0}},
      {"kanji break anywhere", u"漢字", {B, B}},
      {"closing mark may not begin", u"字。字", {B, NB, B}},
      {"opening bracket may not end", u"字「字", {B, B | NE, 0}},
      {"continuation units are skipped", u"字e\u0301x", {B, B, 0, 0}},
      {"surrogate pair", u"字\U0002000B字", {B, B, 0, B}},
  };
  DefaultBreakSets sets;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUniStr s(c.text);
    s.ApplyBreakRules(&sets.noBegin, &sets.noEnd);
    EXPECT_TRUE(s.HasBreakRules());
    for (size_t i = 0; i < c.rules.size(); ++i) {
      EXPECT_EQ(s.Flags(i) & (NB | NE | B), c.rules[i]) << "unit " << i;
    }
  }
  CUniStr glued(u"ab-cd");
  // Glue on units 1 to 4 must suppress the break before each of them. It is added before the rules
  // are applied, and null sets stand for no forbidden characters.
  for (size_t i = 1; i < 5; ++i) glued.AddFlags(i, kCharGlue);
  glued.ApplyBreakRules(nullptr, nullptr);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(glued.Flags(i) & B, 0u) << "unit " << i;
}

// A measurer whose widths come from a table of its own, to check what the
// string does with them.
class ScriptedWidths final : public TextMeasurer {
 public:
  explicit ScriptedWidths(bool fail = false) : m_fail(fail) {}
  int32_t ZeroWidth() const override { return 10; }
  bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override {
    // Noted before the failure check, so a refused piece is recorded too.
    pieces.push_back(text.size());
    if (m_fail) return false;
    ends.clear();
    int32_t x = 0;
    // Each entry is the running end of the text so far, not the width of one unit: a Latin letter
    // and a kana give 10 and 30.
    for (char16_t u : text) ends.push_back(x += u < 0x80 ? 10 : 20);
    return true;
  }
  // Lengths of the pieces in the order they were asked for; mutable because measuring is const.
  mutable std::vector<size_t> pieces;

 private:
  bool m_fail;
};

TEST(CUniStr, MeasureExtentsAddsContinuationWidthsToTheirBase) {
  CUniStr s(u"ae\u0301\U0002000B");
  ScriptedWidths widths;
  int32_t avg = 0;
  s.MeasureExtents(&avg, &widths);
  EXPECT_EQ(avg, 10);
  EXPECT_EQ(s.AverageWidth(), 10);
  // The accent's 20 goes to the e, 10 + 20 = 30, and the two halves of the pair make 20 + 20 = 40
  // on the first; the continuation units are left with 0.
  const int32_t expected[] = {10, 30, 0, 40, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s.Extent(i), expected[i]) << "unit " << i;
  s.FreeExtents();
  EXPECT_FALSE(s.HasExtents());
  s.MeasureExtents(nullptr);  // the reference measurer counts cells
  EXPECT_EQ(s.Extent(1), 2) << "e and its mark, which has no cp932 form: a cell each";
  EXPECT_EQ(s.Extent(3), 2);
}

TEST(CUniStr, MeasureExtentsFallsBackToTheAverageWidth) {
  CUniStr s(u"aあ");
  ScriptedWidths failing(true);
  s.MeasureExtents(nullptr, &failing);
  EXPECT_EQ(s.Extent(0), 10);
  // The kana would be 20 wide by the script; 10 shows that the zero width was used in place of a
  // measurement.
  EXPECT_EQ(s.Extent(1), 10);
}

TEST(CUniStr, MeasureExtentsCutsLongTextIntoPieces) {
  struct Case {
    const char* name;
    size_t length;
    size_t lineEndAt;  // SIZE_MAX: none
    size_t markAt;     // a combining mark; SIZE_MAX: none
    std::vector<size_t> pieces;
  };
  // The lengths fit a window of 65,000 units. A line end at 30,000 closes a first piece of 30,001,
  // and the other 39,999 fit in one. Without a line end the cut falls before the last base in the
  // window, at 64,999; if a mark stands there, its base at 64,998 moves to the next piece with it,
  // which leaves 5,002.
  const Case kCases[] = {
      {"short text in one piece", 64999, SIZE_MAX, SIZE_MAX, {64999}},
      {"cut after the last line end", 70000, 30000, SIZE_MAX, {30001, 39999}},
      {"cut before the last base character", 70000, SIZE_MAX, SIZE_MAX, {64999, 5001}},
      {"never between a base and its mark", 70000, SIZE_MAX, 64999, {64998, 5002}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text(c.length, u'a');
    if (c.lineEndAt != SIZE_MAX) text[c.lineEndAt] = u'\n';
    if (c.markAt != SIZE_MAX) text[c.markAt] = u'\u0301';
    CUniStr s(text);
    ScriptedWidths widths;
    s.MeasureExtents(nullptr, &widths);
    // Comparing the whole list also checks the number and order of the calls, not just where the
    // first cut falls.
    EXPECT_EQ(widths.pieces, c.pieces);
  }
}

}  // namespace
}  // namespace taruvo
