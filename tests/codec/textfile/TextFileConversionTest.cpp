/*
 * Runs the text file conversions on real files in temporary folders and compares the bytes they
 * leave. The stream conversion is checked on its own first, through ConvertBytes, then the two
 * conversions that replace a file in place. A ScriptedPrompt passed to those records their
 * messages, so a test can tell a silent success from one that reports a backup or a failure. The
 * failing cases share one rule: the original keeps its bytes, no work file stays beside it, and
 * each failed call gives one message.
 */
#include "codec/textfile/TextFileConversion.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <set>
#include <string>

#include "platform/text/WideText.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

using test::HexBytes;

// The expected messages, compared in full. The two that end in an empty line are followed by a
// path, which the tests append.
constexpr char16_t kNoWorkName[] = u"作業ファイル名を生成できません。";
constexpr char16_t kConversionCannotOpen[] = u"ファイルがオープンできません。";
constexpr char16_t kFailed[] = u"ファイルを変換できませんでした。元のファイルは変更されていません。\r\n\r\n";
constexpr char16_t kDoneWithBackup[] = u"変換が完了しました。元のファイルは次の名前で保存されています。\r\n\r\n";

// 日本 LF A CR B in Shift_JIS.
const std::string kShiftJisLines = HexBytes("93 FA 96 7B 0A 'A' 0D 'B'");

// A set, because a directory is listed in no fixed order. Comparing all the names shows both a
// file that is missing and one left behind.
std::set<std::string> ConvertedFolderNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Converts bytes through two real files. The code page says how the input is encoded, the encoding
// what the output becomes.
std::string ConvertBytes(const std::string& bytes, int codePage, TextFileEncoding encoding) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "in", bytes);
  CXXFile input(65536);
  CXXFile output(65536);
  EXPECT_TRUE(input.Open(dir / "in", CFileMode::modeRead));
  EXPECT_TRUE(output.Open(dir / "out", CFileMode::modeCreate | CFileMode::modeWrite));
  ConvertTextStream(input, output, codePage, encoding);
  // The output is closed before it is read back, so that no bytes are still waiting in the file
  // object.
  output.Close();
  return test::ReadFileBytes(dir / "out");
}

TEST(TextFileConversion, ConvertsEachEncodingWithCrLfLineEnds) {
  struct Case { const char* name; std::string in; int codePage; TextFileEncoding encoding; std::string out; };
  // A lone LF and a lone CR each count as a line end. In kShiftJisLines the 0A after the two
  // characters and the 0D between A and B both become 0D 0A, so 8 bytes grow to 10. The Unicode
  // outputs begin with a mark even when the input is empty, and a mark in the input is not carried
  // over as text.
  const Case kCases[] = {
      {"Shift_JIS stays, lines get CR LF, no mark", kShiftJisLines, 932, kTextShiftJis,
       HexBytes("93 FA 96 7B 0D 0A 'A' 0D 0A 'B'")},
      {"Shift_JIS to UTF-8 with mark", kShiftJisLines, 932, kTextUtf8,
       HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A 'A' 0D 0A 'B'")},
      {"Shift_JIS to UTF-16LE", kShiftJisLines, 932, kTextUtf16LE,
       HexBytes("FF FE E5 65 2C 67 0D 00 0A 00 41 00 0D 00 0A 00 42 00")},
      {"Shift_JIS to UTF-16BE", kShiftJisLines, 932, kTextUtf16BE,
       HexBytes("FE FF 65 E5 67 2C 00 0D 00 0A 00 41 00 0D 00 0A 00 42")},
      {"EUC-JP to Shift_JIS", HexBytes("C6 FC CB DC 0A"), 51932, kTextShiftJis, HexBytes("93 FA 96 7B 0D 0A")},
      {"EUC-JP to UTF-8", HexBytes("C6 FC CB DC 0A"), 51932, kTextUtf8,
       HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A")},
      {"ISO-2022-JP to Shift_JIS", HexBytes("1B 24 42 46 7C 4B 5C 1B 28 42 0A"), 50220, kTextShiftJis,
       HexBytes("93 FA 96 7B 0D 0A")},
      {"UTF-8 mark is dropped going to Shift_JIS", HexBytes("EF BB BF E6 97 A5 E6 9C AC 0A"), 65001,
       kTextShiftJis, HexBytes("93 FA 96 7B 0D 0A")},
      {"UTF-16LE to UTF-8", HexBytes("FF FE E5 65 2C 67 0A 00"), 1200, kTextUtf8,
       HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A")},
      {"UTF-16BE to UTF-16LE", HexBytes("FE FF 65 E5 67 2C 00 0A"), 1201, kTextUtf16LE,
       HexBytes("FF FE E5 65 2C 67 0D 00 0A 00")},
      {"empty file to UTF-8 is just the mark", "", 932, kTextUtf8, HexBytes("EF BB BF")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertBytes(c.in, c.codePage, c.encoding), c.out);
  }
}

TEST(TextFileConversion, CharacterCutByTheReadBlockStaysWhole) {
  // With 32767 letters in front, the lead byte 93 is the last byte of a 32768-byte block and FA
  // the first of the next. Decoded block by block without a carry, the pair would be lost.
  const std::string prefix(32767, 'a');
  EXPECT_EQ(ConvertBytes(prefix + HexBytes("93 FA"), 932, kTextUtf8), HexBytes("EF BB BF") + prefix + HexBytes("E6 97 A5"));
  // The same cut between CR and LF: they must still count as one line end, not as a CR and an LF
  // that each become 0D 0A.
  EXPECT_EQ(ConvertBytes(prefix + HexBytes("0D 0A"), 932, kTextShiftJis), prefix + HexBytes("0D 0A"));
}

TEST(TextFileConversion, InPlaceWithoutBackupLeavesOnlyTheConvertedFile) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  test::WriteFileBytes(dir / "x.txt", kShiftJisLines);
  EXPECT_TRUE(ConvertFileInPlace(dir / "x.txt", 932, kTextUtf8, false, prompt));
  EXPECT_EQ(test::ReadFileBytes(dir / "x.txt"), HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A 'A' 0D 0A 'B'"));
  EXPECT_EQ(ConvertedFolderNames(dir.Path()), std::set<std::string>{"x.txt"});
  // Without a backup there is no new name to tell the user, so success is silent.
  EXPECT_TRUE(prompt.History().empty());
}

TEST(TextFileConversion, InPlaceKeepsTheFormerFileUnderTheFirstFreeBackupName) {
  struct Case { const char* name; const char* file; std::vector<std::string> present; const char* backup; };
  const Case kCases[] = {
      {"first backup", "x.txt", {}, "x.BAK"},
      {"x.BAK taken", "x.txt", {"x.BAK"}, "x.B00"},
      {"four-letter extension", "x.text", {}, "x.text.BAK"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ScriptedPrompt prompt;
    test::WriteFileBytes(dir / c.file, kShiftJisLines);
    // Older backups must survive, so the conversion has to move on to the next free name instead
    // of overwriting them.
    for (const std::string& name : c.present) test::WriteFileBytes(dir / name, "older");
    EXPECT_TRUE(ConvertFileInPlace(dir / c.file, 932, kTextShiftJis, true, prompt));
    EXPECT_EQ(test::ReadFileBytes(dir / c.file), HexBytes("93 FA 96 7B 0D 0A 'A' 0D 0A 'B'"));
    EXPECT_EQ(test::ReadFileBytes(dir / c.backup), kShiftJisLines);
    for (const std::string& name : c.present) EXPECT_EQ(test::ReadFileBytes(dir / name), "older");
    ASSERT_EQ(prompt.History().size(), 1u);
    // The message gives the backup's absolute path, not just its name.
    EXPECT_EQ(prompt.History()[0].text,
              kDoneWithBackup + Utf8ToUtf16(std::filesystem::absolute(dir / c.backup).string()));
    EXPECT_EQ(ConvertedFolderNames(dir.Path()).size(), c.present.size() + 2);  // no work file stays
  }
}

TEST(TextFileConversion, AllBackupNamesTakenChangesNothing) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  test::WriteFileBytes(dir / "x.txt", kShiftJisLines);
  test::WriteFileBytes(dir / "x.BAK", "b");
  // With x.BAK these are 101 files that take every backup name, and x.txt makes the 102 counted at
  // the end.
  for (int n = 0; n < 100; ++n) {
    test::WriteFileBytes(dir / ("x.B" + std::string(n < 10 ? "0" : "") + std::to_string(n)), "b");
  }
  EXPECT_FALSE(ConvertFileInPlace(dir / "x.txt", 932, kTextUtf8, true, prompt));
  EXPECT_EQ(test::ReadFileBytes(dir / "x.txt"), kShiftJisLines);
  ASSERT_EQ(prompt.History().size(), 1u);
  // Only names with the marker B are taken here, so it is the backup name that cannot be made; the
  // message is the same as for a work file.
  EXPECT_EQ(prompt.History()[0].text, kNoWorkName);
  EXPECT_EQ(ConvertedFolderNames(dir.Path()).size(), 102u);
}

TEST(TextFileConversion, MissingFileCannotBeOpened) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  test::ScriptedPrompt installed;  // the current prompt hears nothing: the caller chose where it goes
  EXPECT_FALSE(ConvertFileInPlace(dir / "gone.txt", 932, kTextUtf8, true, prompt));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kConversionCannotOpen);
  EXPECT_TRUE(installed.History().empty());
  EXPECT_TRUE(ConvertedFolderNames(dir.Path()).empty());
}

TEST(TextFileConversion, ReadOnlyFolderLeavesTheFileIntact) {
  test::TempDir dir;
  const auto folder = dir / "ro";
  std::filesystem::create_directory(folder);
  test::WriteFileBytes(folder / "x.txt", kShiftJisLines);
  // The superuser writes into read-only folders: as root this runs as nobody.
  test::RunUnprivileged(dir.Path(), [&] {
    test::ScriptedPrompt prompt;
    // Without write permission on the folder no file can be created in it, although x.txt itself
    // can still be read.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    for (bool keepBackup : {false, true}) {
      SCOPED_TRACE(keepBackup);
      EXPECT_FALSE(ConvertFileInPlace(folder / "x.txt", 932, kTextUtf8, keepBackup, prompt));
      EXPECT_EQ(test::ReadFileBytes(folder / "x.txt"), kShiftJisLines);
      EXPECT_EQ(ConvertedFolderNames(folder), std::set<std::string>{"x.txt"});
    }
    // Deleting a file needs write permission on its folder, so it is given back before the
    // temporary folder goes.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // One prompt serves both rounds, so it holds one message for each.
    ASSERT_EQ(prompt.History().size(), 2u);
    EXPECT_EQ(prompt.History()[0].text, kConversionCannotOpen);
  });
}

// Also as the superuser, who could write the file: read-only is the user's word.
TEST(TextFileConversion, ReadOnlyFileIsNotReplaced) {
  for (bool keepBackup : {false, true}) {
    SCOPED_TRACE(keepBackup);
    test::TempDir dir;
    test::ScriptedPrompt prompt;
    test::WriteFileBytes(dir / "x.txt", kShiftJisLines);
    std::filesystem::permissions(dir / "x.txt", std::filesystem::perms::owner_read);
    EXPECT_FALSE(ConvertFileInPlace(dir / "x.txt", 932, kTextUtf8, keepBackup, prompt));
    EXPECT_EQ(test::ReadFileBytes(dir / "x.txt"), kShiftJisLines);
    // The permissions are checked as well as the bytes, since a new file put in the old one's
    // place could have the same content but another mode.
    EXPECT_EQ(std::filesystem::status(dir / "x.txt").permissions(), std::filesystem::perms::owner_read);
    EXPECT_EQ(ConvertedFolderNames(dir.Path()), std::set<std::string>{"x.txt"});
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, kConversionCannotOpen);
    std::filesystem::permissions(dir / "x.txt", std::filesystem::perms::owner_all);
  }
}

// A file-size limit makes every write past it fail as on a full disk.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, so an object of this class should live only around the
  // call under test. SIGXFSZ has to be ignored before the limit is set: its default action ends
  // the process, while an ignored signal lets the write fail with an error the code can handle.
  explicit FileSizeLimit(rlim_t bytes) {
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limited = m_old;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limited.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  // Undone in reverse order: the limit goes first, so that no write can meet it once the former
  // signal handler is back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  // False when the limit could not be set; a test must check it, or the conversion would run with
  // room to spare.
  bool IsSet() const { return m_set; }

 private:
  // The limits found at construction, put back by the destructor.
  rlimit m_old{};
  void (*m_oldHandler)(int);
  bool m_set = false;
};

TEST(TextFileConversion, FullDiskLeavesTheFileIntact) {
  std::string original;
  for (int i = 0; i < 4000; ++i) original += kShiftJisLines;  // 32 KB, 128 KB as UTF-16
  struct Case { const char* name; TextFileEncoding encoding; bool keepBackup; };
  const Case kCases[] = {
      {"through UTF-16, no backup", kTextUtf16LE, false},
      {"through UTF-16, with backup", kTextUtf16LE, true},
      {"Shift_JIS bytes, no backup", kTextShiftJis, false},
  };
  // The limit of 4096 bytes is passed long before the end in each case. Even the shortest output,
  // Shift_JIS, needs 10 bytes for each of the 4000 repeats, 40000 in all.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ScriptedPrompt prompt;
    test::WriteFileBytes(dir / "x.txt", original);
    bool converted = true;
    {
      // The block ends the limit right after the call, so the checks below run without it; the
      // result is carried out in converted.
      FileSizeLimit full(4096);
      ASSERT_TRUE(full.IsSet());
      converted = ConvertFileInPlace(dir / "x.txt", 932, c.encoding, c.keepBackup, prompt);
    }
    EXPECT_FALSE(converted);
    EXPECT_EQ(test::ReadFileBytes(dir / "x.txt"), original);
    EXPECT_EQ(ConvertedFolderNames(dir.Path()), std::set<std::string>{"x.txt"});
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, kFailed + Utf8ToUtf16((dir / "x.txt").string()));
  }
}

TEST(TextFileConversion, JisHtmlBecomesShiftJisWithItsMetaCharset) {
  struct Case { const char* name; std::string in; std::string out; };
  // In the last case the tag is 73 bytes long and starts at 32740, so it spans the block end at
  // 32768. The run of 32722 letters b then puts the escape byte 1B at 65535, the last byte of the
  // second block, with the rest of the escape in the third. Unlike the text conversion, this one
  // keeps line ends as they are.
  const Case kCases[] = {
      {"meta tag and text",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-2022-JP\"></head>\n<body>" +
           HexBytes("1B 24 42 46 7C 4B 5C 1B 28 42") + "</body></html>\n",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\"></head>\n<body>" +
           HexBytes("93 FA 96 7B") + "</body></html>\n"},
      {"line ends stay as they are", "a\nb\r\n", "a\nb\r\n"},
      {"a tag open at the end is kept", "<p>x<br", "<p>x<br"},
      // The first read block ends inside the meta tag, the second inside the escape.
      {"tag and escape cut by the read block",
       std::string(32740, 'a') + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-2022-JP\">" +
           std::string(65535 - 32740 - 73, 'b') + HexBytes("1B 24 42 46 7C 1B 28 42"),
       std::string(32740, 'a') + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">" +
           std::string(65535 - 32740 - 73, 'b') + HexBytes("93 FA")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ScriptedPrompt prompt;
    test::WriteFileBytes(dir / "page.htm", c.in);
    EXPECT_TRUE(ConvertJisHtmlFile(dir / "page.htm", prompt));
    EXPECT_EQ(test::ReadFileBytes(dir / "page.htm"), c.out);
    EXPECT_EQ(ConvertedFolderNames(dir.Path()), std::set<std::string>{"page.htm"});
    EXPECT_TRUE(prompt.History().empty());
  }
}

TEST(TextFileConversion, JisHtmlFailuresAreReported) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  EXPECT_FALSE(ConvertJisHtmlFile(dir / "gone.htm", prompt));
  test::WriteFileBytes(dir / "page.htm", "<p>");
  // With the 100 numbered names below, this takes all the names with the marker $, so no work file
  // can be named and the page must stay untouched.
  test::WriteFileBytes(dir / "page.$AK", "w");
  for (int n = 0; n < 100; ++n) {
    test::WriteFileBytes(dir / ("page.$" + std::string(n < 10 ? "0" : "") + std::to_string(n)), "w");
  }
  EXPECT_FALSE(ConvertJisHtmlFile(dir / "page.htm", prompt));
  EXPECT_EQ(test::ReadFileBytes(dir / "page.htm"), "<p>");
  ASSERT_EQ(prompt.History().size(), 2u);
  // Both failed calls report to the same prompt, so the messages stand in the order of the calls.
  EXPECT_EQ(prompt.History()[0].text, kConversionCannotOpen);
  EXPECT_EQ(prompt.History()[1].text, kNoWorkName);
}

}  // namespace
}  // namespace taruvo
