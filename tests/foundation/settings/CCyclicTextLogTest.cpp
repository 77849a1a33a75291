/*
 * Tests an in-memory text log that holds lines within a fixed budget and pushes the oldest out
 * when a new one does not fit. Every stored line costs its UTF-16 length plus 2, for the CR LF it
 * gets when written out. Lines enter one at a time, as split text or from a loaded file, and the
 * same budget applies to each route. The later tests save to and load from a temporary folder,
 * covering encodings and saves that fail.
 */
#include "foundation/settings/CCyclicTextLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

std::u16string Line(size_t length, char16_t fill) { return std::u16string(length, fill); }

TEST(CCyclicTextLog, KeepsThreeHundredLinesOfNinetyEightAndThenPushesTheOldestOut) {
  CCyclicTextLog log(30000);
  // Each line costs 98 + 2 = 100, so 300 of them fill the 30000 exactly. The letters cycle from
  // 'A', which makes the second line 'B' and lets the test see that just the first was pushed out.
  for (int i = 0; i < 300; ++i) log.AddLine(Line(98, static_cast<char16_t>(u'A' + i % 26)));
  EXPECT_EQ(log.GetLines().size(), 300u);
  EXPECT_EQ(log.GetUsed(), 30000);
  log.AddLine(Line(98, u'z'));
  EXPECT_EQ(log.GetLines().size(), 300u);
  EXPECT_EQ(log.GetUsed(), 30000);
  EXPECT_EQ(log.GetLines().front(), Line(98, u'B'));
  EXPECT_EQ(log.GetLines().back(), Line(98, u'z'));
}

// Lengths run from 0 to 36, so costs vary from 2 to 38 and the lines dropped rarely match the one
// added. Recounting the lines at the end shows that the running total has not drifted. The last
// length is 4999 % 37 = 4.
TEST(CCyclicTextLog, WrapsAroundManyTimesWithinItsBudget) {
  CCyclicTextLog log(1000);
  for (int i = 0; i < 5000; ++i) {
    log.AddLine(Line(static_cast<size_t>(i % 37), u'x'));
    ASSERT_LE(log.GetUsed(), 1000);
  }
  int64_t used = 0;
  for (const std::u16string& line : log.GetLines()) used += static_cast<int64_t>(line.size()) + 2;
  EXPECT_EQ(used, log.GetUsed());
  // The newest lines are the ones kept.
  EXPECT_EQ(log.GetLines().back().size(), 4999u % 37);
}

// The longest line that can be kept is 30000 - 2 = 29998 units. Even the row that fits leaves no
// room for "older", which costs 7, so one line remains in all three cases.
TEST(CCyclicTextLog, OverlongLinesAreShortenedNotAllowedToEmptyTheLog) {
  struct Case {
    const char* name;
    size_t length;
    size_t kept;
  };
  const Case kCases[] = {
      {"fits exactly after pushing all out", 29998, 29998},
      {"one over the budget", 29999, 29998},
      {"far over the budget", 100000, 29998},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CCyclicTextLog log(30000);
    log.AddLine(u"older");
    log.AddLine(Line(c.length, u'e'));
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines().front(), Line(c.kept, u'e'));
    EXPECT_EQ(log.GetUsed(), 30000);
  }
}

// A budget of 6 leaves 4 units of text. Cutting there would keep "abc" and half of the emoji, so
// the cut moves back to 3 units and 5 of the budget are used.
TEST(CCyclicTextLog, ShorteningNeverSplitsASurrogatePair) {
  CCyclicTextLog log(6);
  log.AddLine(u"abc\U0001F600");  // the pair would straddle the cut after 4 units
  ASSERT_EQ(log.GetLines().size(), 1u);
  EXPECT_EQ(log.GetLines().front(), u"abc");
  EXPECT_LE(log.GetUsed(), 6);
}

// With a budget of 1 not even an empty line fits, as it costs 2, and nothing is stored. With 2 the
// text is cut to nothing but the line itself stays.
TEST(CCyclicTextLog, TinyBudgets) {
  CCyclicTextLog none(1);
  none.AddLine(u"x");
  EXPECT_TRUE(none.GetLines().empty());
  EXPECT_EQ(none.GetUsed(), 0);
  CCyclicTextLog emptyOnly(2);
  emptyOnly.AddLine(u"x");
  ASSERT_EQ(emptyOnly.GetLines().size(), 1u);
  EXPECT_EQ(emptyOnly.GetLines().front(), u"");
}

// LF ends a line and takes at most one CR before it along, so "a\r\r\nb" keeps the first CR as
// text. A final line end closes its line without opening another.
TEST(CCyclicTextLog, AddTextSplitsAtLineEnds) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<std::u16string> lines;
  };
  const Case kCases[] = {
      {"CR LF and LF", u"a\r\nb\nc", {u"a", u"b", u"c"}},
      {"lone CR stays", u"a\rb", {u"a\rb"}},
      {"empty lines kept", u"\n\r\nx\n", {u"", u"", u"x"}},
      {"trailing line end adds nothing", u"a\r\n", {u"a"}},
      {"empty text", u"", {}},
      {"CR before CR LF", u"a\r\r\nb", {u"a\r", u"b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CCyclicTextLog log(30000);
    log.AddText(c.text);
    EXPECT_EQ(std::vector<std::u16string>(log.GetLines().begin(), log.GetLines().end()), c.lines);
  }
}

// Text comes back with CR LF after every line, the last included, whichever line ends it arrived
// with.
TEST(CCyclicTextLog, GetTextAndRemoveAll) {
  CCyclicTextLog log(30000);
  EXPECT_EQ(log.GetText(), u"");
  log.AddText(u"first\nsecond");
  EXPECT_EQ(log.GetText(), u"first\r\nsecond\r\n");
  log.RemoveAll();
  EXPECT_EQ(log.GetText(), u"");
  EXPECT_EQ(log.GetUsed(), 0);
}

TEST(CCyclicTextLog, SavesUtf8WithMarkAndLoadsItBack) {
  test::TempDir dir;
  const auto path = dir / "ERRORLOG.TXT";
  CCyclicTextLog log(30000);
  log.AddText(u"a\n\u65E5\n\nlast \U0001F600");
  ASSERT_TRUE(log.Save(path));
  // The expected text is split after the mark because a hex escape would otherwise take the
  // following "a" as one more digit.
  EXPECT_EQ(test::ReadFileBytes(path),
            "\xEF\xBB\xBF" "a\r\n\xE6\x97\xA5\r\n\r\nlast \xF0\x9F\x98\x80\r\n");
  CCyclicTextLog loaded(30000);
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.GetLines(), log.GetLines());
  EXPECT_EQ(loaded.GetUsed(), log.GetUsed());
  // Loading appends; the budget still holds.
  CCyclicTextLog small(12);
  // "kept?" costs 7 and is pushed out while loading. The final line is 7 units, as the emoji takes
  // two, and costs 9; with the empty line before it the log ends at 11 of 12.
  small.AddLine(u"kept?");
  ASSERT_TRUE(small.Load(path));
  EXPECT_LE(small.GetUsed(), 12);
  EXPECT_EQ(small.GetLines().back(), u"last \U0001F600");
}

TEST(CCyclicTextLog, EmptyLogSavesOnlyTheMark) {
  test::TempDir dir;
  CCyclicTextLog log(100);
  ASSERT_TRUE(log.Save(dir / "ERRORLOG.TXT"));
  EXPECT_EQ(test::ReadFileBytes(dir / "ERRORLOG.TXT"), "\xEF\xBB\xBF");
}

TEST(CCyclicTextLog, LoadsOtherEncodingsAndFailsOnMissingFiles) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "sjis.txt", "\x83\x47\x83\x89\x81\x5B\r\nok\x1A");
  // The length 10 is given explicitly since the big-endian text contains zero bytes that would end
  // a plain literal early.
  test::WriteFileBytes(dir / "utf16.txt", std::string("\xFE\xFF\0e\0\r\0\n\0f", 10));
  CCyclicTextLog log(100);
  ASSERT_TRUE(log.Load(dir / "sjis.txt"));
  ASSERT_TRUE(log.Load(dir / "utf16.txt"));
  // Both files land in the same log one after the other. The 0x1A byte at the end of the first
  // leaves no trace in the text.
  EXPECT_EQ(log.GetText(), u"\u30A8\u30E9\u30FC\r\nok\r\ne\r\nf\r\n");
  EXPECT_FALSE(log.Load(dir / "missing.txt"));
}

TEST(CCyclicTextLog, FailedSaveLeavesTheOldFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "ERRORLOG.TXT", "old log");
  // Something that is not a file stands where the new log would be written.
  std::filesystem::create_directory(dir / "ERRORLOG.TXT.new");
  CCyclicTextLog log(100);
  log.AddLine(u"new");
  // The new log is written under the neighbouring name first, so being unable to create it fails
  // the save while the existing log is still whole.
  EXPECT_FALSE(log.Save(dir / "ERRORLOG.TXT"));
  EXPECT_EQ(test::ReadFileBytes(dir / "ERRORLOG.TXT"), "old log");
}

// A link already standing at the temporary name must make the save fail, not be followed: neither
// the file it points to nor the old log may change.
TEST(CCyclicTextLog, SaveNeverWritesThroughALinkBesideTheLog) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "ERRORLOG.TXT", "old log");
  test::WriteFileBytes(dir / "elsewhere", "someone else's file");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "ERRORLOG.TXT.new");
  CCyclicTextLog log(100);
  log.AddLine(u"new");
  EXPECT_FALSE(log.Save(dir / "ERRORLOG.TXT"));
  EXPECT_EQ(test::ReadFileBytes(dir / "elsewhere"), "someone else's file");
  EXPECT_EQ(test::ReadFileBytes(dir / "ERRORLOG.TXT"), "old log");
}

}  // namespace
}  // namespace taruvo
