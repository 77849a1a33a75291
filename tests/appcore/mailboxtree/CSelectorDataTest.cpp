// The mailbox tree and its file: the exact text written, reading old and
// damaged files, the fall-back to the backup and to the registry, very
// large and very deep trees, and a save that cannot write.
#include "appcore/mailboxtree/CSelectorData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

using test::TempDir;

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Reads generation 0 of the file and strips its frame. A frame that does not parse fails the test
// but does not stop it, and the empty text returned then fails the caller's comparison as well.
std::string SelectorBody(const std::filesystem::path& base) {
  const std::optional<std::string> body = ParseTextGeneration(test::ReadFileBytes(GenerationPath(base, 0)));
  EXPECT_TRUE(body.has_value()) << base;
  return body.value_or("");
}

// Puts the body into a valid frame with a default header, so that a test using it meets only what
// is odd about the body.
void WriteSelectorBody(const std::filesystem::path& base, std::string_view body) {
  test::WriteFileBytes(GenerationPath(base, 0), BuildTextGeneration(GenerationHeader{}, body));
}

class CSelectorDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    // The numbers have a gap, and the tests that compare the added rooms rely on the order 1, 2,
    // 3, 12.
    for (uint32_t id : {1u, 2u, 3u, 12u}) {
      CRoomInfo* room = m_rooms.GetRoom(id, true);
      room->name = u"room" + Utf8ToUtf16(std::to_string(id));
    }
  }

  TempDir m_dir;
  CRoomInfoArray m_rooms;
  test::ScriptedPrompt m_prompt;
};

TEST_F(CSelectorDataTest, AFileReadWholeWritesBackByteForByteAndBecomesTheBackup) {
  // The first character of a line is its kind: 2 is followed by a mailbox number, 1 by a folder
  // name, a tab and a 0 or 1, and a lone 0 ends the innermost open folder. So "21" is mailbox 1
  // and "212" is mailbox 12.
  const std::string body = std::string(kUtf8Bom) +
                           ";メールボックス設定\n"
                           "21\n"
                           "1仕事\t1\n"
                           "22\n"
                           "1古い\t0\n"
                           "23\n"
                           "0\n"
                           "0\n"
                           "1空\t0\n"
                           "0\n"
                           "212\n";
  WriteSelectorBody(m_dir / kSelectorFileName, body);
  CSelectorData tree(&m_rooms);
  const SelectorLoad load = tree.Load(m_dir.Path());
  EXPECT_TRUE(load.readComplete);
  EXPECT_FALSE(load.fromBackup);
  EXPECT_TRUE(load.problems.empty());
  ASSERT_TRUE(tree.Save(m_dir.Path()));
  EXPECT_EQ(SelectorBody(m_dir / kSelectorFileName), body);
  // After a complete read and a save both files hold the same body, byte order mark and comment
  // line included.
  EXPECT_EQ(SelectorBody(m_dir / kSelectorBackupName), body);
  std::u16string name;
  // The count starts at 1, follows the tree's order and passes over folders: mailboxes 1, 2, 3, 12
  // are numbers 1 to 4. Number 5 is past the end and has to clear the name left by the call
  // before.
  EXPECT_EQ(tree.GetNthRoom(3, name), m_rooms.GetRoom(3, false));
  EXPECT_EQ(name, u"room3");
  EXPECT_EQ(tree.GetNthRoom(5, name), nullptr);
  EXPECT_EQ(name, u"");
}

TEST_F(CSelectorDataTest, ReadingOddAndOldFiles) {
  struct Case {
    const char* name;
    std::string body;
    std::u16string tree;  // what the tree writes back, after the comment line
    size_t problems;
  };
  // Each row gives the text written back and the number of problems told. In the second row "20"
  // is number 0 and "210000000" is 10,000,000, so both go, while 9,999,999 is the largest number
  // kept. Surplus ends and unknown lines are dropped without a problem being counted.
  const Case kCases[] = {
      {"more ends than open folders keep the rest at the root", "1A\t1\n21\n0\n0\n0\n22\n", u"1A\t1\n21\n0\n22\n", 0},
      {"ids 0 and past seven digits are dropped, the lines around read",
       "21\n20\n210000000\n1F\t0\n29999999\n0\n22\n", u"21\n1F\t0\n29999999\n0\n22\n", 2},
      {"a CR inside an old folder name is dropped and told", "1ab\rc\t1\n21\n0\n", u"1abc\t1\n21\n0\n", 1},
      {"a folder line without a tab is the name, collapsed", "1Name\n0\n", u"1Name\t0\n0\n", 0},
      {"other control characters are dropped from a name", "1a\x01z\x7F\t1\n0\n", u"1az\t1\n0\n", 1},
      {"a mailbox listed twice keeps its first place", "22\n1F\t1\n22\n0\n", u"22\n1F\t1\n0\n", 1},
      {"unknown and empty lines are skipped", ";x\n\n#3\n 21\n2 3\n", u"23\n", 0},
      {"CR LF line ends", "1F\t1\r\n21\r\n0\r\n", u"1F\t1\n21\n0\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteSelectorBody(m_dir / "CASE.DAT", c.body);
    // This tree has no room list, and ReadFile is called directly, so the result holds only what
    // the file names.
    CSelectorData tree;
    std::vector<std::u16string> problems;
    ASSERT_TRUE(tree.ReadFile(m_dir / "CASE.DAT", problems));
    // The text always starts with the standard comment line, whatever comment the file had, and
    // uses bare LF line ends.
    EXPECT_EQ(tree.FormatText(), std::u16string(kSelectorFileComment) + u"\n" + c.tree);
    EXPECT_EQ(problems.size(), c.problems);
  }
}

TEST_F(CSelectorDataTest, UnicodeAndShiftJisFilesReadAlike) {
  const std::u16string text = u"1受信箱\t1\r\n21\r\n0\r\n";
  // The mark FF FE announces little-endian UTF-16, and the loop writes the low byte of each unit
  // first on whatever machine it runs.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : text) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  // The second body has no mark at all, so the reader has to recognise Shift_JIS without one.
  const std::pair<const char*, std::string> kBodies[] = {{"UTF-16", utf16}, {"Shift_JIS", Utf16ToCp932(text)}};
  for (const auto& [name, body] : kBodies) {
    SCOPED_TRACE(name);
    WriteSelectorBody(m_dir / "CASE.DAT", body);
    CSelectorData tree;
    std::vector<std::u16string> problems;
    ASSERT_TRUE(tree.ReadFile(m_dir / "CASE.DAT", problems));
    EXPECT_EQ(tree.FormatText(), std::u16string(kSelectorFileComment) + u"\n1受信箱\t1\n21\n0\n");
  }
}

TEST_F(CSelectorDataTest, DamagedOrMissingFilesFallBackToTheBackupThenToTheRegistry) {
  const std::string backup = std::string(kUtf8Bom) + "1F\t1\n22\n0\n";
  WriteSelectorBody(m_dir / kSelectorBackupName, backup);
  // The damaged file names a folder X. Its absence from the tree below shows that nothing of this
  // body was used.
  std::string damaged = BuildTextGeneration(GenerationHeader{}, "1X\t1\n0\n");
  damaged[damaged.size() - 3] ^= 1;  // a body byte: its CRC no longer holds
  test::WriteFileBytes(GenerationPath(m_dir / kSelectorFileName, 0), damaged);

  CSelectorData tree(&m_rooms);
  SelectorLoad load = tree.Load(m_dir.Path());
  EXPECT_FALSE(load.readComplete);
  EXPECT_TRUE(load.fromBackup);
  EXPECT_EQ(load.keptAside.size(), 1u) << "the damaged generation is copied aside before a save";
  ASSERT_FALSE(m_prompt.History().empty());
  // The message names the main file, although the tree then comes from the backup.
  EXPECT_EQ(m_prompt.History()[0].text, test::ContainerDamageMessage(m_dir / kSelectorFileName));
  // The backup's folder, then the rooms it lacked, in the registry's order.
  EXPECT_EQ(tree.FormatText(), std::u16string(kSelectorFileComment) + u"\n1F\t1\n22\n0\n21\n23\n212\n");
  EXPECT_EQ(SelectorBody(m_dir / kSelectorBackupName), backup) << "a backup read is not rewritten";

  std::filesystem::remove(GenerationPath(m_dir / kSelectorBackupName, 0));
  std::filesystem::remove(GenerationPath(m_dir / kSelectorFileName, 0));
  CSelectorData fresh(&m_rooms);
  load = fresh.Load(m_dir.Path());
  // The flag is set although no backup exists any more, so it must not be taken as proof that one
  // was read.
  EXPECT_TRUE(load.fromBackup);
  // A missing file leaves nothing to copy aside, unlike the damaged one above.
  EXPECT_TRUE(load.keptAside.empty());
  EXPECT_EQ(fresh.FormatText(), std::u16string(kSelectorFileComment) + u"\n21\n22\n23\n212\n");
}

TEST_F(CSelectorDataTest, AddRoomAddsOnlyWhatTheTreeLacks) {
  CSelectorData tree(&m_rooms);
  std::vector<std::u16string> problems;
  // ReadLines takes the lines as they are and adds no rooms from the registry, so rooms 1, 2 and
  // 12 are still lacking here.
  tree.ReadLines(std::vector<std::u16string>{u"1F\t1", u"23", u"0"}, problems);
  EXPECT_FALSE(tree.AddRoomNode(3)) << "inside a folder counts";
  EXPECT_FALSE(tree.AddRoomNode(0));
  EXPECT_TRUE(tree.AddRoomNode(12));
  EXPECT_FALSE(tree.AddRoomNode(12));
  // Only the number was given; the label is the name the registry holds for it.
  EXPECT_EQ(tree.FindRoom(12)->label, u"room12");
  std::vector<uint32_t> order;
  tree.ForEachMailbox([&order](uint32_t id) { order.push_back(id); });
  // The walk goes into folders and follows the tree's order, so mailbox 3 inside F comes before
  // 12.
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 12}));
}

TEST_F(CSelectorDataTest, TwentyThousandRoomsAndAFolderFiveHundredDeep) {
  std::u16string text;
  std::vector<std::u16string> lines;
  // Each folder line opens inside the one before, so all the mailboxes that follow lie in the
  // innermost folder.
  for (int depth = 0; depth < 500; ++depth) lines.push_back(u"1d" + Utf8ToUtf16(std::to_string(depth)) + u"\t1");
  for (uint32_t id = 1; id <= 20'000; ++id) lines.push_back(u"2" + Utf8ToUtf16(std::to_string(id)));
  for (int depth = 0; depth < 500; ++depth) lines.push_back(u"0");
  for (const std::u16string& line : lines) text += line + u"\n";
  CSelectorData tree;
  std::vector<std::u16string> problems;
  tree.ReadLines(lines, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(tree.MailboxCount(), 20'000u);
  // The root has depth 0 and the outermost folder depth 1. The innermost folder is then at 500 and
  // its mailboxes at 501.
  EXPECT_EQ(tree.FindRoom(20'000)->Depth(), 501u);
  EXPECT_EQ(tree.FormatText(), std::u16string(kSelectorFileComment) + u"\n" + text);
  for (uint32_t id = 20'001; id <= 20'100; ++id) EXPECT_TRUE(tree.AddRoomNode(id));
  // New rooms go to the root: the one outermost folder and the 100 added rooms make 101.
  EXPECT_EQ(tree.Root().children.size(), 101u);
}

TEST_F(CSelectorDataTest, ASaveThatCannotWriteNamesTheFileAndLeavesIt) {
  const std::string body = std::string(kUtf8Bom) + ";x\n21\n";
  WriteSelectorBody(m_dir / kSelectorFileName, body);
  const std::filesystem::path folder = m_dir.Path();
  // The superuser is not held back by permission bits, so the chmod calls below would prove
  // nothing if the test ran as root.
  test::RunUnprivileged(folder, [&folder, &body] {
    CSelectorData tree;
    std::vector<std::u16string> problems;
    tree.ReadLines(std::vector<std::u16string>{u"22"}, problems);
    const std::filesystem::path generation = GenerationPath(folder / kSelectorFileName, 0);
    // Both modes are needed: the file's stops writing in place, and the folder's stops putting a
    // new file over the old one.
    ASSERT_EQ(::chmod(generation.c_str(), 0400), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    // The outcome is kept and the modes are given back before it is checked, because a failing
    // ASSERT leaves the lambda and the temporary folder would stay write-protected.
    const Outcome saved = tree.Save(folder);
    (void)::chmod(folder.c_str(), 0700);
    (void)::chmod(generation.c_str(), 0600);
    ASSERT_FALSE(saved);
    // The message names the base file, not the generation file that was actually protected.
    EXPECT_EQ(saved.Error().Message(), WideFromPath(folder / kSelectorFileName) + u" 書き込めません。");
    EXPECT_EQ(SelectorBody(folder / kSelectorFileName), body);
  });
}

}  // namespace
}  // namespace taruvo
