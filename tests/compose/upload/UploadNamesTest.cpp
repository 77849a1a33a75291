// Naming new drafts: the minute and the first number that the list, the
// external editors, the folder's entries and a name just given leave free.
#include <gtest/gtest.h>

#include "compose/todo/CToDoList.h"
#include "compose/upload/UploadNames.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// The fields are local time, so mktime reads them in the zone in force at the call, and a test
// needs its TimeZoneScope set up first. The result, 09:05:30 on 7 March 2025, gives names starting
// 2503070905; the seconds do not show in them.
std::time_t NamingTestTime() {
  std::tm local{};
  local.tm_year = 2025 - 1900;
  // Months count from 0, so 2 is March, the 03 in the expected names.
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(UploadNamesTest, TheFirstFreeNumberOfTheMinuteIsTakenAndHeld) {
  test::TimeZoneScope tz("Asia/Tokyo");
  struct Case {
    const char* name;
    std::vector<std::u16string> listed, editing;
    std::vector<std::string> entries;
    std::u16string expected;
  };
  // A number counts as taken when any source holds its base name, whatever the extension or case.
  // In "autosave copy left" the list holds 0000 and only a .CC$ is left of 0001, so 0002 is
  // expected. In the last case one entry is of 09:04 and the other has a digit too many, so 0000
  // stays free.
  const Case cases[] = {
      {"empty", {}, {}, {}, u"25030709050000.STX"},
      {"listed, other case", {u"25030709050000.stx"}, {}, {}, u"25030709050001.STX"},
      {"autosave copy left", {u"25030709050000.STX"}, {}, {"25030709050001.CC$"}, u"25030709050002.STX"},
      {"external editor", {}, {u"25030709050000.STX"}, {}, u"25030709050001.STX"},
      {"forward folder", {}, {}, {"25030709050000/"}, u"25030709050001.STX"},
      {"bare entry", {}, {}, {"25030709050000"}, u"25030709050001.STX"},
      {"other minute's files", {}, {}, {"25030709040000.STX", "250307090500000.STX"}, u"25030709050000.STX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, since the drafts created below would otherwise take numbers from
    // the next one.
    test::ComposeTestEnvironment env;
    CToDoList list;
    for (const std::u16string& file : c.listed) {
      auto item = std::make_unique<CSendMailToDoItem>();
      item->SetFile(file);
      list.AddItem(std::move(item));
    }
    for (const std::string& entry : c.entries) {
      if (entry.back() == '/') {
        std::filesystem::create_directory(env.Upload() / entry.substr(0, entry.size() - 1));
      } else {
        test::WriteFileBytes(env.Upload() / entry, "");
      }
    }
    CSendMailToDoItem item;
    ASSERT_TRUE(MakeUploadFileName(list, item, c.editing, NamingTestTime()));
    EXPECT_EQ(item.File, c.expected);
    EXPECT_EQ(item.fullPath, env.Upload() / std::string(c.expected.begin(), c.expected.end()));
    // The empty draft holds the name: a second dialog of the same minute
    // that has not added its item yet gets the next one.
    EXPECT_TRUE(std::filesystem::is_regular_file(item.fullPath));
    // Neither the list nor c.editing knows the first name, so only its file in the folder can push
    // this one on.
    CSendMailToDoItem second;
    ASSERT_TRUE(MakeUploadFileName(list, second, c.editing, NamingTestTime()));
    EXPECT_NE(second.File, item.File);
  }
}

// A cancelled dialog gives its name back; what the user (or anyone) wrote
// stays.
TEST(UploadNamesTest, AReleasedNameRemovesOnlyAnEmptyDraft) {
  struct Case {
    const char* name;
    std::string written;  // the draft's bytes after naming; "link" makes it a link to an empty file
    bool removed;
  };
  const Case cases[] = {
      {"never written", "", true},
      {"written since", "To: a@example.jp\r\n", false},
      {"a link in its place", "link", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ComposeTestEnvironment env;
    CToDoList list;
    CSendMailToDoItem item;
    ASSERT_TRUE(MakeUploadFileName(list, item));
    const std::filesystem::path draft = item.GetFilePath();
    if (c.written == "link") {
      // The target is empty too, so a size check that followed the link would take it for an
      // unused draft.
      test::WriteFileBytes(env.Upload() / "other", "");
      std::filesystem::remove(draft);
      std::filesystem::create_symlink(env.Upload() / "other", draft);
    } else if (!c.written.empty()) {
      test::WriteFileBytes(draft, c.written);
    }
    ReleaseUploadFileName(draft);
    // symlink_status looks at the entry itself, so a link counts as present whatever became of its
    // target.
    EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(draft)), c.removed);
  }
}

TEST(UploadNamesTest, AMinuteWithEveryNumberTakenFailsWithAMessage) {
  test::TimeZoneScope tz("Asia/Tokyo");
  test::ComposeTestEnvironment env;
  CToDoList list;
  std::vector<std::u16string> editing;
  for (int n = 0; n < 10'000; ++n) {
    // Pads to four digits: 42 gets two zeros and becomes 25030709050042.
    std::u16string name = u"2503070905" + std::u16string(4 - std::to_string(n).size(), u'0');
    for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
    editing.push_back(name + u".STX");
  }
  CSendMailToDoItem item;
  const Outcome named = MakeUploadFileName(list, item, editing, NamingTestTime());
  ASSERT_FALSE(named);
  EXPECT_FALSE(named.Error().text.empty());
  // A failed call must leave the item without a name.
  EXPECT_TRUE(item.File.empty());
  // The cut is at the first dot, not the last, and a dot in first place does not count.
  EXPECT_EQ(UploadBaseName(u"ab.cd.ef"), u"ab");
  EXPECT_EQ(UploadBaseName(u".hidden"), u".hidden");
  EXPECT_EQ(UploadBaseName(u"plain"), u"plain");
}

}  // namespace
}  // namespace taruvo
