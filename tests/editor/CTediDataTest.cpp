// The editor's text: lines from a text, the limits, and the file forms
// against hand-written bytes.
#include "editor/CTediData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editor/DraftFiles.h"
#include "editor/EditorSettings.h"
#include "platform/outcome/Outcome.h"
#include "tests/editor/EditorTestHost.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

TEST(CTediDataTest, SetTextSplitsLines) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<std::u16string> lines;
  };
  // The NUL case passes its length of 3, because a view made from the bare literal would end at
  // the first NUL and hold only "a".
  const Case kCases[] = {
      {"empty", u"", {}},
      {"crlf", u"a\r\nb", {u"a", u"b"}},
      {"cr", u"a\rb", {u"a", u"b"}},
      {"lf", u"a\nb", {u"a", u"b"}},
      {"final line end adds no line", u"a\r\n", {u"a"}},
      {"two line ends", u"a\r\n\r\n", {u"a", u""}},
      {"nul kept as space", std::u16string_view(u"a\0b", 3), {u"a b"}},
  };
  const EditorSettings settings = EditorSettings::Defaults();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CTediData data(settings);
    EXPECT_TRUE(data.SetText(c.text));
    EXPECT_EQ(ShownLines(data), c.lines);
    // A new text sets all change bits, so the next draft save and the next automatic backup both
    // have something to write.
    EXPECT_EQ(data.ChangeBits(), -1);
  }
}

// A line holds at most 10,000 UTF-16 units: 25,000 units without a line end become 10,000 + 10,000
// + 5,000. The continued mark sits on each line that was cut at the limit, and not on the last
// piece, where the run really ends.
TEST(CTediDataTest, LongRunsAreCutWithoutSplittingACharacter) {
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  EXPECT_TRUE(data.SetText(std::u16string(25000, u'x')));
  ASSERT_EQ(data.LineCount(), 3);
  EXPECT_EQ(data.Line(0).Length(), 10000);
  EXPECT_TRUE(data.Line(0).IsContinued());
  EXPECT_EQ(data.Line(1).Length(), 10000);
  EXPECT_TRUE(data.Line(1).IsContinued());
  EXPECT_EQ(data.Line(2).Length(), 5000);
  EXPECT_FALSE(data.Line(2).IsContinued());

  // A combining mark at unit 10,000 takes its base character with it.
  std::u16string text(9999, u'x');
  // The e is unit 9,999 and the mark unit 10,000, so a cut at the full limit would fall between
  // them; the first line therefore ends one unit early.
  text += u"e\u0301tail";
  EXPECT_TRUE(data.SetText(text));
  ASSERT_EQ(data.LineCount(), 2);
  EXPECT_EQ(data.Line(0).Length(), 9999);
  EXPECT_EQ(data.GetLineText(1), u"e\u0301tail");

  // A surrogate pair across the cut moves whole to the next line.
  text.assign(9999, u'x');
  // The high half lands on unit 9,999 and the low half on 10,000; cutting at the limit would leave
  // an unpaired surrogate in each line.
  text += u"\U0001F600z";
  EXPECT_TRUE(data.SetText(text));
  ASSERT_EQ(data.LineCount(), 2);
  EXPECT_EQ(data.GetLineText(1), u"\U0001F600z");
}

TEST(CTediDataTest, TooManyLinesKeepTheFirstAndMarkTheTextTruncated) {
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  std::u16string text;
  for (int i = 0; i < 12000; ++i) text += u"line\r\n";
  // False here doesn't mean that nothing was taken: the first 10,001 of the 12,000 lines stay in
  // the object, and IsTruncated remembers that the rest is gone.
  EXPECT_FALSE(data.SetText(text));
  EXPECT_EQ(data.LineCount(), 10001);
  EXPECT_TRUE(data.IsTruncated());
  // The truncated mark belongs to the current text, so a later text that fits clears it.
  EXPECT_TRUE(data.SetText(u"short"));
  EXPECT_FALSE(data.IsTruncated());
}

TEST(CTediDataTest, TextFileRoundTripsByteForByte) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  // A trailing + in this notation stands for the line's flag and isn't part of its text: the file
  // below holds only "ab" for the first line.
  SetShownLines(data, {u"ab+", u"c", u"", u"\u3042"});
  ASSERT_TRUE(data.SaveTextFile(dir / "D.STX"));
  // The text file is UTF-16LE after a byte order mark, with CR LF after each line, flagged or not.
  // It can't tell a cut line from an ended one, which is why the flags need a file of their own.
  EXPECT_EQ(ReadFileBytes(dir / "D.STX"),
            HexBytes("FF FE | 61 00 62 00 0D 00 0A 00 | 63 00 0D 00 0A 00 | 0D 00 0A 00 | 42 30 0D 00 0A 00"));
  ASSERT_TRUE(data.SaveLineFlags(dir / "D.ST$"));
  // One byte for each line, in line order: 01 for "ab", then 00 for the other three.
  EXPECT_EQ(ReadFileBytes(dir / "D.ST$"), HexBytes("01 00 00 00"));
  EXPECT_EQ(data.ChangeBits(), 0);

  CTediData loaded(settings);
  ASSERT_TRUE(loaded.LoadFile(dir / "D.STX"));
  // The flags are loaded after the text, since they describe lines that must already be there;
  // with both loaded, the + of the first line is back.
  loaded.LoadLineFlags(dir / "D.ST$");
  EXPECT_EQ(ShownLines(loaded), ShownLines(data));
  EXPECT_EQ(loaded.ChangeBits(), 0);
  ASSERT_TRUE(loaded.SaveTextFile(dir / "E.STX"));
  EXPECT_EQ(ReadFileBytes(dir / "E.STX"), ReadFileBytes(dir / "D.STX"));

  CTediData empty(settings);
  ASSERT_TRUE(empty.SaveTextFile(dir / "F.STX"));
  EXPECT_EQ(ReadFileBytes(dir / "F.STX"), HexBytes("FF FE"));
}

// The longest text a save writes is one its load takes back; a longer one
// is refused and the file on disk stays as it was.
TEST(CTediDataTest, TheLargestTextFileSavedLoadsBackAndALargerOneIsRefused) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  // 2 + 165 lines x (6,353 units + CR LF) x 2 bytes: exactly the bound.
  std::vector<std::u16string> lines(165, std::u16string(6353, u'a'));
  SetShownLines(data, lines);
  ASSERT_TRUE(data.SaveTextFile(dir / "D.STX"));
  ASSERT_EQ(std::filesystem::file_size(dir / "D.STX"), CTediData::kMaxFileBytes);
  CTediData loaded(settings);
  ASSERT_TRUE(loaded.LoadFile(dir / "D.STX"));
  EXPECT_EQ(ShownLines(loaded), ShownLines(data));

  // One more unit adds 2 bytes, which takes the file just past the bound of 2,097,152 bytes.
  lines.back() += u'b';
  SetShownLines(data, lines);
  const Outcome refused = data.SaveTextFile(dir / "D.STX");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error().text, CTediData::kFileTooLargeMessage);
  // The old size and a successful load show that the refusal came without cutting or overwriting
  // the earlier file.
  EXPECT_EQ(std::filesystem::file_size(dir / "D.STX"), CTediData::kMaxFileBytes);
  ASSERT_TRUE(loaded.LoadFile(dir / "D.STX"));
  EXPECT_EQ(loaded.LineCount(), 165);
}

TEST(CTediDataTest, SetTextAndGetTextRoundTrip) {
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  const std::u16string text = u"To: a@example.jp\r\n\r\n本文です。\r\n\U0001F600\r\n";
  ASSERT_TRUE(data.SetText(text));
  // The final CR LF adds no line of its own, yet GetText gives it back.
  EXPECT_EQ(data.GetText(), text);
  // Only the To line counts as a header; the empty line after it ends the headers and isn't
  // counted.
  EXPECT_EQ(data.GetHeaderLineCount(), 1);
}

TEST(CTediDataTest, LoadFileLimitsAndBadInput) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  ASSERT_TRUE(data.SetText(u"kept"));

  // Without a byte order mark each of these bytes becomes one unit: 2,097,152 / 10,000 gives 209
  // full lines and one of 7,152 units, hence 210.
  WriteFileBytes(dir / "max.txt", std::string(CTediData::kMaxFileBytes, 'a'));
  ASSERT_TRUE(data.LoadFile(dir / "max.txt"));  // one line of 2 MiB, cut into 10,000-unit lines
  EXPECT_EQ(data.LineCount(), 210);
  EXPECT_TRUE(data.Line(0).IsContinued());

  // Puts back a known text, so that the two failing loads below can be seen to leave it alone.
  ASSERT_TRUE(data.SetText(u"kept"));
  WriteFileBytes(dir / "big.txt", std::string(CTediData::kMaxFileBytes + 1, 'a'));
  const Outcome tooLarge = data.LoadFile(dir / "big.txt");
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.Error().text, CTediData::kFileTooLargeMessage);
  EXPECT_EQ(ShownLines(data), std::vector<std::u16string>{u"kept"});

  const Outcome missing = data.LoadFile(dir / "missing.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().text, u"ファイルを開けません。");
  EXPECT_EQ(ShownLines(data), std::vector<std::u16string>{u"kept"});

  WriteFileBytes(dir / "nul.txt", std::string(5000, '\0'));
  // A file of nothing but NULs loads as well, each NUL becoming a space as it does in SetText.
  ASSERT_TRUE(data.LoadFile(dir / "nul.txt"));
  ASSERT_EQ(data.LineCount(), 1);
  EXPECT_EQ(data.GetLineText(0), std::u16string(5000, u' '));
}

TEST(CTediDataTest, AutoBackupFilesOfBothForms) {
  struct Case {
    const char* name;
    const char* hex;
    bool clean;
    std::vector<std::u16string> lines;
  };
  // A record is a 4-byte little-endian count, the text and one flag byte. After the FF FF FF FF
  // marker the count is in UTF-16 units (1 for 61 00); without the marker it is in code page 932
  // bytes (2 for 82 A0). The short record promises 3 units, or 6 bytes, and has 2. The lone
  // surrogates stand low half first, so they can't form a pair.
  const Case kCases[] = {
      {"new form", "FF FF FF FF | 01 00 00 00 61 00 01 | 00 00 00 00 00", true, {u"a+", u""}},
      {"old form in code page 932", "02 00 00 00 82 A0 00 | 01 00 00 00 'b' 01", true, {u"\u3042", u"b+"}},
      {"empty new form", "FF FF FF FF", false, {}},
      {"short record", "FF FF FF FF | 03 00 00 00 61 00", false, {}},
      {"missing flag keeps earlier lines", "FF FF FF FF | 01 00 00 00 61 00 00 | 01 00 00 00 62 00", false, {u"a"}},
      {"count above 65,535", "FF FF FF FF | 00 00 01 00 61 00", false, {}},
      {"lone surrogates are kept as units", "FF FF FF FF | 02 00 00 00 00 DC 00 D8 00", true, {u"\xDC00\xD800"}},
  };
  const EditorSettings settings = EditorSettings::Defaults();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CTediData data(settings);
    // False reports a damaged or empty image, but whole records read before the damage stay as
    // lines, so a broken backup still gives back what it can.
    EXPECT_EQ(data.ReadAutoBackupImage(HexBytes(c.hex)), c.clean);
    EXPECT_EQ(ShownLines(data), c.lines);
    EXPECT_EQ(data.ChangeBits(), 0);
  }
}

TEST(CTediDataTest, AutoBackupWritesOnlyWhenChangedAndRoundTrips) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  ASSERT_TRUE(data.SetText(u"x\r\n\u3042"));
  ASSERT_TRUE(data.SaveAutoBackup(dir / "D.CC$"));
  // The count is in units, not bytes: the kana takes two bytes, 42 30, and still counts as 1.
  EXPECT_EQ(ReadFileBytes(dir / "D.CC$"), HexBytes("FF FF FF FF | 01 00 00 00 78 00 00 | 01 00 00 00 42 30 00"));
  // Bit 0 is the automatic backup's own mark. Only that bit is checked, as the draft itself hasn't
  // been saved yet.
  EXPECT_EQ(data.ChangeBits() & 1, 0);
  // With the file gone, a second write would show itself by creating it again.
  std::filesystem::remove(dir / "D.CC$");
  ASSERT_TRUE(data.SaveAutoBackup(dir / "D.CC$"));  // nothing changed since: not written
  EXPECT_FALSE(std::filesystem::exists(dir / "D.CC$"));

  // Setting every bit marks the text as changed without editing it, so the next call writes the
  // file again.
  data.SetChangeBits(-1);
  ASSERT_TRUE(data.SaveAutoBackup(dir / "D.CC$"));
  CTediData loaded(settings);
  EXPECT_TRUE(loaded.LoadAutoBackup(dir / "D.CC$"));
  EXPECT_EQ(ShownLines(loaded), ShownLines(data));
}

TEST(CTediDataTest, DraftsArePrivateAndSavedInOrder) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  ASSERT_TRUE(data.SetText(u"body"));
  ScriptedPrompt prompt;
  // The two literals join into 26121505120001.STX; the flag and backup paths checked at the end
  // keep that stem and change only the extension.
  const auto draft = dir / "2612150512" "0001.STX";
  ASSERT_TRUE(SaveDraft(data, draft, prompt));
  // SaveDraft writes both the text and the line flags, which leaves no change bit set.
  EXPECT_EQ(data.ChangeBits(), 0);
  for (const auto& path : {draft, LineFlagPath(draft)}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits alone: the owner may read and write, and nobody else has
    // access, to the flags as much as to the text.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  EXPECT_EQ(LineFlagPath(draft).filename(), "26121505120001.ST$");
  EXPECT_EQ(AutoBackupPath(draft).filename(), "26121505120001.CC$");
}

// The text's save alone answers: a failed text still gets its line flags,
// and flags that cannot be written do not fail a saved text.
TEST(CTediDataTest, TheTextsSaveAloneAnswersAndTheFlagsAreAlwaysWritten) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData data(settings);
  ASSERT_TRUE(data.SetText(u"body"));
  ScriptedPrompt prompt;
  // A folder where the draft should be: the text cannot be written.
  std::filesystem::create_directory(dir / "D.STX");
  const Outcome failed = SaveDraft(data, dir / "D.STX", prompt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.Error().text, u"ファイルを作成できません。");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "D.ST$"));
  // A folder where the flags should be: the text is saved all the same.
  std::filesystem::create_directory(dir / "E.ST$");
  EXPECT_TRUE(SaveDraft(data, dir / "E.STX", prompt));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "E.STX"));
  // Neither save asks anything, not even the failed one: the question is kept for a truncated
  // text.
  EXPECT_TRUE(prompt.History().empty());
}

TEST(CTediDataTest, ATruncatedTextAsksBeforeReplacingTheOriginal) {
  TempDir dir;
  const EditorSettings settings = EditorSettings::Defaults();
  std::u16string text;
  // 10,005 lines are just over the 10,001 a text can hold, so SetText drops the last four and
  // marks the text truncated.
  for (int i = 0; i < 10005; ++i) text += u"l\r\n";
  WriteFileBytes(dir / "D.STX", "original");
  // The refusal runs first, while the file still holds "original"; the other order would leave
  // nothing to compare with.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    CTediData data(settings);
    EXPECT_FALSE(data.SetText(text));
    ScriptedPrompt prompt;
    prompt.Answer(yes);
    const Outcome saved = SaveDraft(data, dir / "D.STX", prompt);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, kSaveTruncatedQuestion);
    // Answering no makes the save report failure, so a caller can't take the draft as saved.
    EXPECT_EQ(saved.Succeeded(), yes);
    // The file keeps its old bytes exactly when the answer is no; after a yes the shortened text
    // has replaced them.
    EXPECT_EQ(ReadFileBytes(dir / "D.STX") == "original", !yes);
  }
}

}  // namespace
}  // namespace taruvo::test
