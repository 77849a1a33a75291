// Recovery points with an injected "today": what is copied, with which
// permissions, and which dated folders pruning removes.
#include "appcore/settings/RecoveryPoints.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>

#include "foundation/settings/GenerationFiles.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 2026-12-14 12:00 in Japan (tests run with TZ=Asia/Tokyo).
constexpr std::time_t kToday = 1'797'217'200;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class RecoveryPointsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteFileBytes(m_dir / "SETTING.DAT1", "settings");
    test::WriteFileBytes(m_dir / "BROWSE.DAT0", "browse");
    test::WriteFileBytes(m_dir / "FOLDERS.dab0", "folders");
    test::WriteFileBytes(m_dir / "EXCL.DAT", "YES");
    test::WriteFileBytes(m_dir / "ERRORLOG.TXT", "log");
    test::WriteFileBytes(m_dir / "SETTING.DA", "short");
    fs::create_directories(m_dir / "LOG");
    test::WriteFileBytes(m_dir / "LOG" / "L0000001.DAT", "mail");
  }
  fs::path Root() const { return m_dir / kRecoverPointsFolder; }
  void MakePoint(const std::string& name) {
    fs::create_directories(Root() / name);
    test::WriteFileBytes(Root() / name / "SETTING.DAT0", "old");
  }
  TempDir m_dir;
};

TEST_F(RecoveryPointsTest, CopiesOnlySettingsFilesOfTheFolderItself) {
  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday);
  EXPECT_EQ(Names(Root() / "20261214"), (std::set<std::string>{"SETTING.DAT1", "BROWSE.DAT0", "FOLDERS.dab0"}));
  EXPECT_EQ(test::ReadFileBytes(Root() / "20261214" / "SETTING.DAT1"), "settings");
  // A second exit the same day refreshes the same folder.
  test::WriteFileBytes(m_dir / "SETTING.DAT1", "later");
  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday + 3600);
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"20261214"}));
  EXPECT_EQ(test::ReadFileBytes(Root() / "20261214" / "SETTING.DAT1"), "later");
}

// What cannot be a settings file the program reads is left out: a pipe
// under such a name (nothing writes to it, so opening it for reading would
// wait for good) and a file longer than any settings file (a sparse one, a
// damaged file kept aside at its size).
TEST_F(RecoveryPointsTest, PipesAndFilesLongerThanAnySettingsFileAreLeftOut) {
  ASSERT_EQ(::mkfifo((m_dir / "PIPE.DAT0").c_str(), 0600), 0);
  for (const char* name : {"COLORS.DAT0", "COLORS.DAT0.damaged"}) {
    test::WriteFileBytes(m_dir / name, "");
    fs::resize_file(m_dir / name, kMaxGenerationFileBytes + 1);
  }
  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday);
  EXPECT_EQ(Names(Root() / "20261214"), (std::set<std::string>{"SETTING.DAT1", "BROWSE.DAT0", "FOLDERS.dab0"}));
  EXPECT_EQ(fs::file_size(m_dir / "COLORS.DAT0"), kMaxGenerationFileBytes + 1);
}

TEST_F(RecoveryPointsTest, FoldersAndCopiesAreNoMoreOpenThanTheOriginals) {
  fs::permissions(m_dir / "SETTING.DAT1", fs::perms::owner_read);
  fs::permissions(m_dir / "BROWSE.DAT0", fs::perms::all);
  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday);
  auto mode = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(Root()), 0700u);
  EXPECT_EQ(mode(Root() / "20261214"), 0700u);
  EXPECT_EQ(mode(Root() / "20261214" / "SETTING.DAT1"), 0400u);
  EXPECT_EQ(mode(Root() / "20261214" / "BROWSE.DAT0"), 0600u);
}

TEST_F(RecoveryPointsTest, EightPastDaysKeepSixPointsWithToday) {
  for (const char* day : {"20261201", "20261203", "20261205", "20261207", "20261209", "20261210", "20261211",
                          "20261213"})
    MakePoint(day);
  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday);
  EXPECT_EQ(Names(Root()),
            (std::set<std::string>{"20261214", "20261213", "20261211", "20261210", "20261209", "20261207"}));
}

// The generations are the setting as SETTING.DAT holds it: 12 keeps today's
// and twelve before it; a count below none keeps no point at all.
TEST_F(RecoveryPointsTest, TheGenerationsAreTakenAsStored) {
  struct Case {
    const char* name;
    int generations;
    size_t left;
  };
  const Case kCases[] = {{"twelve", 12, 13}, {"none", 0, 1}, {"below none", -5, 0}, {"the largest", INT32_MAX, 14}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // December 1 to 13, and today's.
    for (int day = 1; day <= 13; ++day) MakePoint((day < 10 ? "2026120" : "202612") + std::to_string(day));
    WriteRecoveryPoint(m_dir.Path(), true, c.generations, kToday);
    EXPECT_EQ(Names(Root()).size(), c.left);
    fs::remove_all(Root());
  }
}

TEST_F(RecoveryPointsTest, OnlyRealDatedFoldersCountAndLinksAreNotFollowed) {
  for (const char* name : {"20260230", "21000229", "2026121", "20261201x", "20200101.old", "20200102",
                           "20200103", "20200104", "20200105", "20200106"})
    MakePoint(name);
  test::WriteFileBytes(Root() / "20200107", "a plain file");
  // A link named like a point, and a link inside a point to a file outside.
  TempDir outside;
  test::WriteFileBytes(outside / "precious.DAT0", "keep me");
  fs::create_directory_symlink(outside.Path(), Root() / "20190101");
  fs::create_symlink(outside / "precious.DAT0", Root() / "20200101.old" / "link.DAT0");
  fs::create_symlink(outside / "precious.DAT0", m_dir / "LINKED.DAT0");
  MakePoint("20261215");  // tomorrow

  WriteRecoveryPoint(m_dir.Path(), true, 5, kToday);
  std::set<std::string> left = Names(Root());
  for (const char* kept : {"20260230", "21000229", "2026121", "20261201x", "20200107", "20190101", "20261215",
                           "20261214", "20200102", "20200103", "20200104", "20200105", "20200106"})
    EXPECT_TRUE(left.count(kept)) << kept;
  EXPECT_FALSE(left.count("20200101.old")) << "the sixth oldest point goes";
  EXPECT_EQ(test::ReadFileBytes(outside / "precious.DAT0"), "keep me");
  EXPECT_FALSE(fs::exists(Root() / "20261214" / "LINKED.DAT0")) << "a link is not copied";
}

// February 29 counts in every year divisible by four, 2100 too.
TEST_F(RecoveryPointsTest, SwitchedOffDeletesEveryDatedFolderTodaysToo) {
  for (const char* day : {"20261210", "20261214", "20261214.old", "20261220", "21000229"}) MakePoint(day);
  MakePoint("2026121x");
  WriteRecoveryPoint(m_dir.Path(), false, 5, kToday);
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"2026121x"}));
}

TEST(RecoveryPointNamesTest, SettingsFileNames) {
  for (const char* yes : {"SETTING.DAT1", "BROWSE.DAT0", "FOLDERS.DAB0", "x.dat", "A.DATA", "EXCL.DAT"})
    EXPECT_TRUE(IsSettingsFileName(yes)) << yes;
  for (const char* no : {"ERRORLOG.TXT", "SETTING.DA", "SETTING", "A.B.DAT", ".DA"})
    EXPECT_FALSE(IsSettingsFileName(no)) << no;
}

}  // namespace
}  // namespace taruvo
