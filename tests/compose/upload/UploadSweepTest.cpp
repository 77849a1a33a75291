// The exit clean-up of UPLOAD/: exactly the listed entries go, the siblings
// of saves that were killed go too, and no symbolic link leads it out of
// the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "compose/todo/CToDoList.h"
#include "compose/upload/UploadSweep.h"
#include "editor/CTediData.h"
#include "editor/DraftFiles.h"
#include "editor/EditorFiles.h"
#include "editor/EditorSettings.h"
#include "platform/files/FileHandle.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/files/KillPoints.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "transfer/smtp/SendIdentity.h"

namespace taruvo {
namespace {

TEST(UploadSweepTest, OnlyWhatNoReservationUsesGoes) {
  for (const bool deleteDrafts : {false, true}) {
    SCOPED_TRACE(deleteDrafts);
    test::ComposeTestEnvironment env;
    const std::filesystem::path up = env.Upload();
    CToDoList list;
    auto item = std::make_unique<CSendMailToDoItem>();
    item->SetFile(u"25030709050000.STX");
    list.AddItem(std::move(item));
    auto other = std::make_unique<CSendMailToDoItem>();
    other->SetFile(u"25030709050009.STX");
    other->Cmd = 123;  // not a send item: refers to nothing
    list.AddItem(std::move(other));
    for (const char* name : {"25030709050000.STX", "25030709050000.ST$", "25030709050000.CC$", "25030709050000.SN$",
                             "25030709050000.LG$", "25030709050001.STX", "25030709050001.st$", "25030709050001.cc$$",
                             "25030709050009.STX", "notes.txt", "25030709050002.CC$", "25030709050000.ID$",
                             "25030709050001.ID$"}) {
      test::WriteFileBytes(up / name, "x");
    }
    ::chmod((up / "25030709050001.st$").c_str(), 0400);
    std::filesystem::create_directory(up / "25030709050000");
    std::filesystem::create_directory(up / "25030709050003");
    test::WriteFileBytes(up / "25030709050003" / "1$.eml", "x");
    test::WriteFileBytes(up / "25030709050003" / "1_.dat", "x");
    // A forward folder that holds a file of another name keeps it, and
    // stays with it.
    std::filesystem::create_directory(up / "25030709050007");
    for (const char* name : {"2$.pdf", "2_.dat", "mine.txt"}) test::WriteFileBytes(up / "25030709050007" / name, "x");
    // Links out of the folder, named as what the sweep deletes.
    test::TempDir outside;
    test::WriteFileBytes(outside / "precious.txt", "keep");
    std::filesystem::create_directory(outside / "folder");
    test::WriteFileBytes(outside / "folder" / "inner.txt", "keep");
    std::filesystem::create_symlink(outside / "precious.txt", up / "25030709050004.SN$");
    std::filesystem::create_symlink(outside / "folder", up / "25030709050005");
    std::filesystem::create_symlink(outside / "precious.txt", up / "25030709050006.STX");

    SweepUploadFolder(list, deleteDrafts);
    auto exists = [&](const char* name) { return std::filesystem::symlink_status(up / name).type() != std::filesystem::file_type::not_found; };
    EXPECT_TRUE(exists("25030709050000.STX"));
    EXPECT_TRUE(exists("25030709050000.ST$"));
    EXPECT_TRUE(exists("25030709050000.CC$"));
    EXPECT_TRUE(exists("25030709050000.ID$"));
    EXPECT_FALSE(exists("25030709050001.ID$"));
    EXPECT_TRUE(exists("25030709050000"));
    EXPECT_FALSE(exists("25030709050000.SN$"));
    EXPECT_FALSE(exists("25030709050000.LG$"));
    EXPECT_EQ(exists("25030709050001.STX"), !deleteDrafts);
    EXPECT_EQ(exists("25030709050009.STX"), !deleteDrafts);
    EXPECT_EQ(exists("25030709050006.STX"), !deleteDrafts);
    EXPECT_FALSE(exists("25030709050001.st$"));
    EXPECT_FALSE(exists("25030709050001.cc$$"));
    EXPECT_FALSE(exists("25030709050002.CC$"));
    EXPECT_FALSE(exists("25030709050003"));
    EXPECT_TRUE(exists("25030709050007/mine.txt"));
    EXPECT_FALSE(exists("25030709050007/2$.pdf"));
    EXPECT_FALSE(exists("25030709050007/2_.dat"));
    EXPECT_TRUE(exists("notes.txt"));
    EXPECT_FALSE(exists("25030709050004.SN$"));
    // The link to a folder is no forward folder: it stays, and so does
    // everything it points at.
    EXPECT_TRUE(exists("25030709050005"));
    EXPECT_EQ(test::ReadFileBytes(outside / "precious.txt"), "keep");
    EXPECT_EQ(test::ReadFileBytes(outside / "folder" / "inner.txt"), "keep");
  }
}

// A save of the draft, its line flags, its autosave copy and its sent
// mail's identity killed at each of its steps: whatever sibling it left,
// the sweep removes, with the draft's own files whole beside it and kept
// for its reservation.
TEST(UploadSweepTest, ASaveKilledAtAnyStepLeavesNoSiblingBehindTheSweep) {
  test::ComposeTestEnvironment env;
  const std::filesystem::path up = env.Upload();
  const std::filesystem::path draft = up / "25030709050000.STX";
  CToDoList list;
  auto item = std::make_unique<CSendMailToDoItem>();
  item->SetFile(u"25030709050000.STX");
  list.AddItem(std::move(item));
  const EditorSettings settings = EditorSettings::Defaults();
  CTediData oldDraft(settings), newDraft(settings);
  ASSERT_TRUE(oldDraft.SetText(u"old text"));
  ASSERT_TRUE(newDraft.SetText(u"new text\r\n\u3042"));
  test::ScriptedPrompt prompt;
  ASSERT_TRUE(SaveDraft(oldDraft, draft, prompt));
  ASSERT_TRUE(ReplaceDraftFile(AutoBackupPath(draft), "old copy"));
  const std::string digest(40, 'a');
  const SendIdentity oldIdentity{"old", "example.org", "", "", 1700000000, digest};
  const SendIdentity newIdentity{"new", "example.org", "", "", 1700000600, digest};
  ASSERT_TRUE(SaveSendIdentity(SendIdentityPath(draft), oldIdentity));
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(up)) found.insert(entry.path().filename().string());
    return found;
  };
  const std::set<std::string> whole = names();
  ASSERT_EQ(whole.size(), 4u);  // the text, its line flags, the autosave copy, the identity
  int siblingsLeft = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(step);
      SetStoreKillPointHook(test::KillAtChosenStep);
      const bool saved = static_cast<bool>(SaveDraft(newDraft, draft, CurrentPrompt()));
      return saved && ReplaceDraftFile(AutoBackupPath(draft), "new copy") &&
                     SaveSendIdentity(SendIdentityPath(draft), newIdentity)
                 ? 0
                 : 1;
    });
    if (names() != whole) ++siblingsLeft;
    for (const bool deleteDrafts : {false, true}) SweepUploadFolder(list, deleteDrafts);
    EXPECT_EQ(names(), whole);
    const std::optional<SendIdentity> identity = LoadSendIdentity(SendIdentityPath(draft));
    ASSERT_TRUE(identity);
    EXPECT_TRUE(identity->messageIdLocal == "old" || identity->messageIdLocal == "new");
    if (status == 0) break;
    ASSERT_EQ(status, -SIGKILL);
  }
  EXPECT_GT(siblingsLeft, 0);
}

// A sibling that a save is writing now stays, and so does anything under
// such a name that is not a file of ours: a link, a name of other files.
TEST(UploadSweepTest, ASiblingBeingWrittenStays) {
  test::ComposeTestEnvironment env;
  const std::filesystem::path up = env.Upload();
  CToDoList list;
  FileHandle writing;
  ASSERT_TRUE(writing.Open(up / "25030709050000.STX.tmp", FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                           FileHandle::Creation::CreateAlways, false));
  test::TempDir outside;
  test::WriteFileBytes(outside / "precious.txt", "keep");
  std::filesystem::create_symlink(outside / "precious.txt", up / "25030709050001.CC$.tmp");
  test::WriteFileBytes(up / "notes.tmp", "x");
  test::WriteFileBytes(up / "25030709050002.ST$.tmp", "x");
  SweepUploadFolder(list, true);
  EXPECT_TRUE(std::filesystem::exists(up / "25030709050000.STX.tmp"));
  EXPECT_TRUE(std::filesystem::is_symlink(up / "25030709050001.CC$.tmp"));
  EXPECT_EQ(test::ReadFileBytes(outside / "precious.txt"), "keep");
  EXPECT_TRUE(std::filesystem::exists(up / "notes.tmp"));
  EXPECT_FALSE(std::filesystem::exists(up / "25030709050002.ST$.tmp"));
  writing.Close();
  SweepUploadFolder(list, true);
  EXPECT_FALSE(std::filesystem::exists(up / "25030709050000.STX.tmp"));
}

TEST(UploadSweepTest, AnUploadFolderThatIsALinkIsNotSwept) {
  test::ComposeTestEnvironment env;
  test::TempDir outside;
  test::WriteFileBytes(outside / "x.SN$", "keep");
  std::filesystem::remove(env.Upload());
  std::filesystem::create_symlink(outside.Path(), env.Upload());
  CToDoList list;
  SweepUploadFolder(list, true);
  EXPECT_TRUE(std::filesystem::exists(outside / "x.SN$"));
}

}  // namespace
}  // namespace taruvo
