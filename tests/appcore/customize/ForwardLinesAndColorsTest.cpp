// FWDLINES.DAT and COLORS.DAT: their file texts against hand-written
// lines, long and short files, writes that repeat byte for byte, and
// damaged files kept aside.
#include <gtest/gtest.h>

#include "appcore/customize/CustomColors.h"
#include "appcore/customize/ForwardLineHistory.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Builds a settings file through the same container class the program uses, so each test chooses
// only the text inside. The ASSERT macros return from this helper alone: the helper must stay
// void, and a failed write marks the test as failed without stopping the caller.
void WriteTripleText(const std::filesystem::path& base, std::u16string_view text) {
  CTripleFile file;
  ASSERT_TRUE(file.Open(base, 0x1001, u""));
  WriteSettingsString(file, text);
  ASSERT_TRUE(file.Commit());
}

// Each text is loaded, compared entry by entry and turned back into text. ToText puts every start
// line before the end lines, so the mixed case does not return in its input order. That case also
// shows that the prefix is case-sensitive, that "S=" yields an empty entry, that spaces stay, and
// that a last line without a line feed still counts.
TEST(ForwardLineHistoryTest, ReadsItsTwoKindsOfLinesAndWritesThemBack) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<std::u16string> start, end;
    std::u16string_view written;
  };
  const Case cases[] = {
      {"empty", u"", {}, {}, u""},
      {"in order", u"S=a\nS=b\nE=c\n", {u"a", u"b"}, {u"c"}, u"S=a\nS=b\nE=c\n"},
      {"mixed and other lines skipped", u"E=x\nX=y\ns=lower\nS=\nS= s \r\nE=z", {u"", u" s "}, {u"x", u"z"},
       u"S=\nS= s \nE=x\nE=z\n"},
      {"equals inside the text", u"S=a=b\n", {u"a=b"}, {}, u"S=a=b\n"},
      {"a lone CR ends an entry", u"S=a\rS=b\rc\nE=d\r\r\n", {u"a", u"b"}, {u"d"}, u"S=a\nS=b\nE=d\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps a file written by the case before from being loaded here.
    TempDir dir;
    WriteTripleText(dir / "FWDLINES.DAT", c.text);
    ForwardLineHistory history;
    ASSERT_TRUE(history.Load(dir.Path()));
    EXPECT_EQ(history.startLines, c.start);
    EXPECT_EQ(history.endLines, c.end);
    EXPECT_EQ(history.ToText(), c.written);
  }
}

// The histories grow without a count: a file near the most its load takes
// (4 MiB) is saved and loads back; a save past it writes nothing, says so,
// and the file on disk still loads.
TEST(ForwardLineHistoryTest, TheLargestFileSavedLoadsBackAndALargerOneIsRefused) {
  TempDir dir;
  ScriptedPrompt prompt;
  ForwardLineHistory history;
  // Each line is written "S=" and 1,000 units and a line feed: 1,003 bytes.
  const auto textBytes = [&] { return history.startLines.size() * 1003; };
  // The letter x takes one byte in UTF-8, which is what makes the count of 1,003 bytes per entry
  // exact.
  const auto add = [&] { history.startLines.push_back(std::u16string(1000, u'x')); };
  // The container adds its header and byte-order mark: well under 256 bytes.
  while (textBytes() + 1003 + 256 <= ForwardLineHistory::kMaxFileBytes) add();
  // Checks the arithmetic in textBytes against the real encoding, because both size limits below
  // rest on it.
  ASSERT_EQ(Utf16ToUtf8(history.ToText()).size(), textBytes());
  ASSERT_TRUE(history.Save(dir.Path()));
  const size_t saved = history.startLines.size();
  // The loop stops once fewer than 1,259 bytes (1,003 + 256) are left, so a margin of 2,500 always
  // holds. With 4 MiB it ends at 4,181 entries, or 4,193,543 bytes of text.
  EXPECT_GT(std::filesystem::file_size(dir / "FWDLINES.DAT0"), ForwardLineHistory::kMaxFileBytes - 2500);
  ForwardLineHistory loaded;
  ASSERT_TRUE(loaded.Load(dir.Path()));
  EXPECT_EQ(loaded.startLines.size(), saved);
  EXPECT_TRUE(prompt.History().empty());

  while (textBytes() <= ForwardLineHistory::kMaxFileBytes) add();
  // The text alone is now over the limit, whatever the container adds. At 4 MiB a single further
  // entry is enough: 4,182 × 1,003 = 4,194,546 bytes.
  EXPECT_FALSE(history.Save(dir.Path())) << "a file longer than its load takes was written";
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(kSettingsTooLargeText), std::u16string::npos);
  // Loads into the object that is already filled. Getting the same count again shows both that the
  // refused save left the earlier file in place and that Load replaces entries instead of
  // appending them.
  ASSERT_TRUE(loaded.Load(dir.Path()));
  EXPECT_EQ(loaded.startLines.size(), saved);
  EXPECT_EQ(prompt.History().size(), 1u) << "the file on disk was refused at its load";
}

TEST(ForwardLineHistoryTest, TenThousandLinesLoadAndWritingTwiceGivesTheSameBytes) {
  std::u16string text;
  // Even numbers become start lines and odd ones end lines, giving 5,000 of each, with 9999 as the
  // last end line.
  for (int i = 0; i < 10000; ++i) text += (i % 2 == 0 ? u"S=line " : u"E=line ") + DecimalText(i) + u"\n";
  TempDir dir;
  WriteTripleText(dir / "FWDLINES.DAT", text);
  ForwardLineHistory history;
  ASSERT_TRUE(history.Load(dir.Path()));
  EXPECT_EQ(history.startLines.size(), 5000u);
  EXPECT_EQ(history.endLines.size(), 5000u);
  EXPECT_EQ(history.endLines.back(), u"line 9999");

  ASSERT_TRUE(history.Save(dir.Path()));
  // Both reads take the same file name, so anything that changed from one save to the next, such
  // as a counter or a time, would show up as a difference.
  const std::string first = ReadFileBytes(dir / "FWDLINES.DAT0");
  ASSERT_TRUE(history.Save(dir.Path()));
  EXPECT_EQ(ReadFileBytes(dir / "FWDLINES.DAT0"), first);
  ForwardLineHistory again;
  ASSERT_TRUE(again.Load(dir.Path()));
  EXPECT_EQ(again.startLines, history.startLines);
  EXPECT_EQ(again.endLines, history.endLines);
}

TEST(ForwardLineHistoryTest, HistoryEditsAndEntriesWithLineBreaks) {
  std::vector<std::u16string> history{u"b", u"a"};
  // A known text keeps its place: "a" stays second and is not brought to the front, whereas the
  // new text "c" below goes in at the front.
  AddToHistory(history, u"a");
  AddToHistory(history, u"");
  EXPECT_EQ(history, (std::vector<std::u16string>{u"b", u"a"})) << "empty and known texts are not added";
  AddToHistory(history, u"c");
  EXPECT_EQ(history.front(), u"c");
  // Puts a second "c" in by hand, which AddToHistory would not do, to show that RemoveFromHistory
  // takes out every copy and not just the first.
  history.push_back(u"c");
  RemoveFromHistory(history, u"c");
  EXPECT_EQ(history, (std::vector<std::u16string>{u"b", u"a"}));
  RemoveFromHistory(history, u"absent");
  EXPECT_EQ(history.size(), 2u);

  ForwardLineHistory lines;
  // The text is cut at the first CR or LF. Without the cut, "two" would stand on a line of its own
  // with no prefix, and the next load would skip it.
  lines.startLines = {u"one\ntwo", u"three\r\nfour"};
  EXPECT_EQ(lines.ToText(), u"S=one\nS=three\n") << "an entry stays one line";
}

TEST(ForwardLineHistoryTest, MissingIsEmptyAndDamagedIsKeptAside) {
  TempDir dir;
  ForwardLineHistory history;
  // An entry from before the load shows that Load empties the lists even when it returns false.
  history.startLines = {u"stale"};
  EXPECT_FALSE(history.Load(dir.Path()));
  EXPECT_TRUE(history.startLines.empty());

  // Load is handed no prompt, so this object only has to be in scope to receive the message.
  ScriptedPrompt prompt;
  WriteFileBytes(dir / "FWDLINES.DAT0", "not a settings file");
  EXPECT_FALSE(history.Load(dir.Path()));
  EXPECT_TRUE(std::filesystem::exists(dir / "FWDLINES.DAT0.damaged"));
  EXPECT_EQ(prompt.History().size(), 1u);
}

TEST(CustomColorsTest, LinesFillTheSlotsInOrderAndTheRestStayWhite) {
  constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
  struct Case {
    const char* name;
    std::u16string_view text;
    size_t given;
  };
  const Case cases[] = {
      {"three lines", u"1,2,3\n4,5,6\n7,8,9\n", 3},
      {"no line end at the end", u"1,2,3\n4,5,6\n7,8,9", 3},
      {"empty", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteTripleText(dir / "COLORS.DAT", c.text);
    const CustomColors colors = LoadCustomColors(dir.Path());
    for (size_t i = 0; i < colors.size(); ++i) {
      if (i < c.given) {
        // Slot i expects the three numbers of line i: for i = 1 they are 4, 5 and 6.
        EXPECT_EQ(colors[i], MakeColorRef(uint8_t(3 * i + 1), uint8_t(3 * i + 2), uint8_t(3 * i + 3))) << i;
      } else {
        EXPECT_EQ(colors[i], kWhite) << i;
      }
    }
  }
}

TEST(CustomColorsTest, SeventeenLinesTakeSixteenAndTheFileIsWrittenAsSixteenLines) {
  std::u16string text;
  // 300 is 256 + 44, so each blue value is read as 44. The seventeenth line, "16,0,300", has no
  // slot and is dropped.
  for (int i = 0; i < 17; ++i) text += DecimalText(i) + u",0,300\n";
  TempDir dir;
  WriteTripleText(dir / "COLORS.DAT", text);
  const CustomColors colors = LoadCustomColors(dir.Path());
  EXPECT_EQ(colors[15], MakeColorRef(15, 0, 44)) << "300 keeps its low eight bits";
  const std::u16string written = CustomColorsToText(colors);
  EXPECT_TRUE(written.starts_with(u"0,0,44\n1,0,44\n"));
  EXPECT_TRUE(written.ends_with(u"\n15,0,44\n"));

  ASSERT_TRUE(SaveCustomColors(dir.Path(), colors));
  const std::string first = ReadFileBytes(dir / "COLORS.DAT0");
  ASSERT_TRUE(SaveCustomColors(dir.Path(), colors));
  EXPECT_EQ(ReadFileBytes(dir / "COLORS.DAT0"), first);
  // The saved text already holds 44 in place of 300, so a second load changes nothing more.
  EXPECT_EQ(LoadCustomColors(dir.Path()), colors);
}

TEST(CustomColorsTest, DamagedFileIsToldGivesWhiteAndIsKeptAside) {
  TempDir dir;
  ScriptedPrompt prompt;
  WriteFileBytes(dir / "COLORS.DAT0", "garbage");
  // Both generations are spoiled, each in its own way, so neither can supply colours. The user is
  // still told only once.
  WriteFileBytes(dir / "COLORS.DAT1", std::string(64, '\0'));
  CustomColors white;
  white.fill(MakeColorRef(255, 255, 255));
  EXPECT_EQ(LoadCustomColors(dir.Path()), white);
  EXPECT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(ReadFileBytes(dir / "COLORS.DAT0.damaged"), "garbage");
}

}  // namespace
}  // namespace taruvo::test
