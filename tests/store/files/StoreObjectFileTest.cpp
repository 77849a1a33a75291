// Store object files: the .OLD generation and its questions, quiet and
// reported damage, and files of other folders.
#include "store/files/StoreObjectFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive/CArchive.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/memory/AllocationCeiling.h"

namespace taruvo {
namespace {

class CNumber : public CObject {
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteU32(value);
    } else {
      value = ar.ReadU32();
    }
  }
  uint32_t value = 0;
};

std::string Image(uint32_t value) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image);
  ar.WriteU32(value);
  return image;
}

class StoreObjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetDataFolder(m_dir.Path())); }
  std::filesystem::path Main() const { return m_dir / "FOO.DAB"; }
  std::filesystem::path Backup() const { return m_dir / "FOO.OLD"; }

  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
};

TEST(BackupFileNameTest, LastExtensionReplacedOrOldAppended) {
  EXPECT_EQ(BackupFileName("LOG/FOLDERS.DAB"), "LOG/FOLDERS.OLD");
  EXPECT_EQ(BackupFileName("a.b.DAT"), "a.b.OLD");
  EXPECT_EQ(BackupFileName("NAME"), "NAME.OLD");
  EXPECT_EQ(BackupFileName("dir.x/NAME"), "dir.x/NAME.OLD");
}

TEST(FormatStoreErrorTest, PathAndLabel) {
  EXPECT_EQ(FormatStoreError(StoreText::kEmptyFile, "/d/LOG/L0000001.IDX", StoreText::kIndexFile),
            u"設定ファイルが壊れています。\r\nファイル名: /d/LOG/L0000001.IDX\r\n内容: インデックスファイル");
  EXPECT_EQ(FormatStoreError(StoreText::kEmptyFile, "/x", 0), u"設定ファイルが壊れています。\r\nファイル名: /x");
}

TEST_F(StoreObjectFileTest, MissingFileLoadsNothingSilently) {
  CNumber number;
  number.value = 5;
  std::optional<StoreReport> report;
  EXPECT_FALSE(LoadSaveStoreObject("FOO.DAB", StoreMode::Load, number, 0, true, false, report, &m_prompt));
  EXPECT_EQ(number.value, 5u);
  EXPECT_TRUE(m_prompt.History().empty());
  EXPECT_FALSE(report);
}

TEST_F(StoreObjectFileTest, SaveKeepsThePreviousFileAsOld) {
  CNumber number;
  number.value = 1;
  std::optional<StoreReport> report;
  ASSERT_TRUE(LoadSaveStoreObject("FOO.DAB", StoreMode::Save, number, 0, true, false, report, nullptr));
  EXPECT_FALSE(std::filesystem::exists(Backup()));  // nothing to keep yet
  number.value = 2;
  ASSERT_TRUE(LoadSaveStoreObject("FOO.DAB", StoreMode::Save, number, 0, true, false, report, nullptr));
  EXPECT_EQ(test::ReadFileBytes(Main()), Image(2));
  EXPECT_EQ(test::ReadFileBytes(Backup()), Image(1));
  // Without a backup no .OLD is made or changed.
  number.value = 3;
  ASSERT_TRUE(LoadSaveStoreObject("FOO.DAB", StoreMode::Save, number, 0, false, false, report, nullptr));
  EXPECT_EQ(test::ReadFileBytes(Backup()), Image(1));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "FOO.DAB.tmp"));
}

TEST_F(StoreObjectFileTest, EmptyOrMissingMainOffersTheBackup) {
  struct Case {
    const char* name;
    bool mainEmpty;  // else missing
    bool answer;
    uint32_t question;
    bool loaded;
  };
  constexpr Case kCases[] = {
      {"empty, yes", true, true, StoreText::kEmptyUseBackup, true},
      {"empty, no", true, false, StoreText::kEmptyUseBackup, false},
      {"missing, yes", false, true, StoreText::kMissingUseBackup, true},
      {"missing, no", false, false, StoreText::kMissingUseBackup, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    prompt.Answer(c.answer);
    std::filesystem::remove(Main());
    if (c.mainEmpty) test::WriteFileBytes(Main(), "");
    test::WriteFileBytes(Backup(), Image(77));
    CNumber number;
    std::optional<StoreReport> report;
    EXPECT_EQ(
        LoadSaveStoreObject("FOO.DAB", StoreMode::Load, number, StoreText::kIndexFile, true, false, report, &prompt),
        c.loaded);
    EXPECT_FALSE(report);
    EXPECT_EQ(number.value, c.loaded ? 77u : 0u);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].kind, "yesno");
    EXPECT_EQ(prompt.History()[0].text, FormatStoreError(c.question, Main(), StoreText::kIndexFile));
  }
  // Empty without a usable backup: told, nothing read.
  std::filesystem::remove(Backup());
  test::WriteFileBytes(Main(), "");
  test::ScriptedPrompt prompt;
  CNumber number;
  std::optional<StoreReport> report;
  EXPECT_FALSE(LoadSaveStoreObject("FOO.DAB", StoreMode::Load, number, 0, true, false, report, &prompt));
  EXPECT_TRUE(prompt.History().empty());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->failure.Message(), FormatStoreError(StoreText::kEmptyFile, Main(), 0));
  EXPECT_EQ(report->kind, UserPrompt::Kind::Warning);
}

TEST_F(StoreObjectFileTest, DamageIsReportedUnlessQuietAndRaisedAgain) {
  test::WriteFileBytes(Main(), "\x01\x02");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    CNumber number;
    std::optional<StoreReport> report;
    EXPECT_THROW((void)LoadSaveStoreObject("FOO.DAB", StoreMode::Load, number, 0, false, quiet, report, nullptr),
                 CArchiveException);
    EXPECT_EQ(report.has_value(), !quiet);
  }
}

TEST_F(StoreObjectFileTest, LoadObjectFromFileOfAnotherFolder) {
  test::TempDir other;
  test::WriteFileBytes(other / "X.DAB", Image(12));
  test::WriteFileBytes(other / "BAD.DAB", "\x01");
  CNumber number;
  std::optional<Failure> damage;
  EXPECT_TRUE(LoadObjectFromFile(other.Path(), "X.DAB", number, damage));
  EXPECT_EQ(number.value, 12u);
  EXPECT_FALSE(LoadObjectFromFile(other.Path(), "NONE.DAB", number, damage));
  EXPECT_FALSE(damage);
  EXPECT_FALSE(LoadObjectFromFile(other.Path(), "BAD.DAB", number, damage));
  ASSERT_TRUE(damage);
  EXPECT_EQ(damage->Message(), (other / "BAD.DAB").u16string() + u" ファイルが破損しています。");
}

// What is no regular file in a file's place is refused at once, as a file
// that cannot be opened: a pipe without a writer would block the open for
// good, one with a writer the read, and a device reads as anything.
TEST_F(StoreObjectFileTest, LoadObjectFromFileOpensOnlyRegularFiles) {
  test::TempDir other;
  ASSERT_EQ(::mkfifo((other / "LONE.DAB").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((other / "HELD.DAB").c_str(), 0600), 0);
  // Held open at both ends, so even a reader that takes pipes cannot hang
  // on it: it would find the pipe empty and call the file damaged.
  const int held = ::open((other / "HELD.DAB").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  std::filesystem::create_symlink("/dev/zero", other / "ZERO.DAB");
  for (const char* name : {"HELD.DAB", "ZERO.DAB", "LONE.DAB"}) {
    SCOPED_TRACE(name);
    CNumber number;
    std::optional<Failure> damage;
    EXPECT_FALSE(LoadObjectFromFile(other.Path(), name, number, damage));
    EXPECT_FALSE(damage);
  }
  ::close(held);
}

// A file the memory left cannot hold (here: every allocation above 64 KiB
// fails) is a damaged file, told as one and left as it is, instead of an
// exception that would end the program.
TEST_F(StoreObjectFileTest, AFileLargerThanTheMemoryLeftIsDamage) {
  if (!test::AllocationCeilingAvailable()) GTEST_SKIP() << "operator new belongs to the thread sanitizer";
  const std::string bytes = Image(7) + std::string(200 * 1024, '\0');
  test::WriteFileBytes(Main(), bytes);
  CNumber number;
  std::optional<Failure> damage;
  std::optional<StoreReport> report;
  bool raised = false;
  {
    const test::AllocationCeiling ceiling(64 * 1024);
    EXPECT_FALSE(LoadObjectFromFile(m_dir.Path(), "FOO.DAB", number, damage));
    try {
      (void)LoadSaveStoreObject("FOO.DAB", StoreMode::Load, number, 0, false, false, report, &m_prompt);
    } catch (const CArchiveException&) {
      raised = true;
    }
  }
  ASSERT_TRUE(damage);
  EXPECT_EQ(damage->Message(), Main().u16string() + u" ファイルが破損しています。");
  EXPECT_TRUE(raised);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->failure.Message(), FormatStoreError(StoreText::kSettingsFileDamaged, Main(), 0));
  EXPECT_EQ(number.value, 0u);
  EXPECT_EQ(test::ReadFileBytes(Main()), bytes);
}

}  // namespace
}  // namespace taruvo
