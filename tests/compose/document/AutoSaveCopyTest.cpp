// Which drafts have an autosave copy, the period the timer uses, and what
// start-up offers to resume.
#include <gtest/gtest.h>

#include <chrono>

#include "compose/document/AutoSaveCopy.h"
#include "compose/document/DraftResume.h"
#include "tests/support/ComposeDocFixture.h"

namespace taruvo::test {
namespace {

TEST(AutoSaveCopyTest, OnlyUploadDraftsHaveACopy) {
  const std::filesystem::path upload = "/data/UPLOAD";
  struct Case {
    const char* name;
    const char* draft;
    const char* copy;
  };
  const Case cases[] = {
      {"an upload draft", "/data/UPLOAD/26121510450001.STX", "/data/UPLOAD/26121510450001.CC$"},
      {"lower-case extension", "/data/UPLOAD/a.stx", "/data/UPLOAD/a.CC$"},
      {"folder spelled in another case", "/data/upload/a.STX", "/data/upload/a.CC$"},
      {"outside UPLOAD", "/data/other/a.STX", ""},
      {"not a draft", "/data/UPLOAD/a.TXT", ""},
      {"the folder's name as a prefix", "/data/UPLOADS/a.STX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetAutoSavePath(c.draft, upload), std::filesystem::path(c.copy));
  }
}

TEST(AutoSaveCopyTest, ThePeriodIsHeldToFiveToThreeHundredSeconds) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 5}, {4, 5}, {5, 5}, {60, 60}, {300, 300}, {1000, 300}, {-7, 5}};
  for (const auto& [stored, used] : cases) EXPECT_EQ(ClampAutoSavePeriod(stored), used) << stored;
}

TEST(DraftResumeTest, CopiesOlderThanTheirDraftGoAndTheOthersAreOffered) {
  struct Case {
    const char* name;
    const char* draftBytes;  // null: no draft
    const char* copyBytes;
    int copyAgeSeconds;  // positive: older than the draft
    uint32_t stat;
    bool offered;
    bool copyStays;
  };
  const Case cases[] = {
      {"copy newer than the draft", "\xFF\xFEx\0", "copy", -5, 0, true, true},
      {"copy older than the draft", "\xFF\xFEx\0", "copy", 5, 0, false, false},
      {"copy beside an empty draft", "", "copy", 5, 0, true, true},
      {"copy without a draft", nullptr, "copy", 0, 0, true, true},
      {"an empty copy", "\xFF\xFEx\0", "", -5, 0, false, true},
      {"a sent reservation", "\xFF\xFEx\0", "copy", -5, CToDoItem::kSent, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeDocFixture f;
    CSendMailToDoItem* item = f.AddItem(u"26121510450020.STX", c.stat);
    const auto draft = f.Upload("26121510450020.STX");
    const auto copy = f.Upload("26121510450020.CC$");
    WriteFileBytes(copy, c.copyBytes);
    if (c.draftBytes != nullptr) {
      WriteFileBytes(draft, std::string(c.draftBytes, c.draftBytes[0] == 0 ? 0 : 4));
      std::filesystem::last_write_time(copy, std::filesystem::last_write_time(draft) -
                                                 std::chrono::seconds(c.copyAgeSeconds));
    }
    const std::vector<CSendMailToDoItem*> found = FindDraftsLeftOpen(f.container, f.env.Upload());
    EXPECT_EQ(found.size(), c.offered ? 1u : 0u);
    if (c.offered && !found.empty()) {
      EXPECT_EQ(found[0], item);
    }
    EXPECT_EQ(std::filesystem::exists(copy) && std::filesystem::file_size(copy) > 0,
              c.copyStays && c.copyBytes[0] != 0);
  }
}

// A program killed between the send dialog's OK and the editor's first
// autosave leaves a draft with only the send dialog's text and no copy:
// read back, it is offered (or, with an external editor, listed to hold),
// not left for the next access to send unasked.
TEST(DraftResumeTest, ADraftBeingEditedWhenTheProgramEndedIsOfferedWithoutACopy) {
  ComposeDocFixture f;
  (void)f.AddItem(u"26121510450050.STX", CToDoItem::kEditing);
  (void)f.AddItem(u"26121510450051.STX", 0);
  (void)f.AddItem(u"26121510450052.STX", CToDoItem::kEditing | CToDoItem::kSent);
  for (const char* name : {"26121510450050.STX", "26121510450051.STX", "26121510450052.STX"}) {
    WriteFileBytes(f.Upload(name), std::string("\xFF\xFEx\0", 4));
  }
  {
    CToDoListHandle handle(f.container);
    ASSERT_TRUE(f.saves.Save(LockToDoList(handle)));
  }
  CToDoListContainer restarted;
  {
    CToDoListHandle handle(restarted);
    (void)LoadToDoList(LockToDoList(handle), f.env.Data());
    ASSERT_EQ(LockToDoList(handle).Size(), 3u);
  }
  for (bool external : {false, true}) {
    SCOPED_TRACE(external ? "external editor" : "built-in editor");
    const std::vector<CSendMailToDoItem*> found =
        external ? DraftsLeftInEditor(restarted) : DraftsToResume(restarted, f.env.Upload(), false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetFilePath(), f.Upload("26121510450050.STX"));
    EXPECT_EQ(found[0]->Stat & CToDoItem::kEditing, 0u);
  }
  // Held once, it is asked about no more.
  CSendMailToDoItem* const held[] = {DraftsLeftInEditor(restarted)[0]};
  ASSERT_TRUE(HoldDraftsLeftOpen(held, restarted, f.saves));
  EXPECT_TRUE(DraftsLeftInEditor(restarted).empty());
  EXPECT_TRUE(FindDraftsLeftOpen(restarted, f.env.Upload()).empty());
}

// With an external editor nothing is offered, but a stale copy goes all
// the same; a copy still newer than its draft waits for the built-in editor.
TEST(DraftResumeTest, WithAnExternalEditorStaleCopiesGoAndNoneIsOffered) {
  ComposeDocFixture f;
  (void)f.AddItem(u"26121510450040.STX", 0);
  (void)f.AddItem(u"26121510450041.STX", 0);
  const auto staleCopy = f.Upload("26121510450040.CC$");
  const auto newerCopy = f.Upload("26121510450041.CC$");
  for (const char* name : {"26121510450040.STX", "26121510450041.STX"}) WriteFileBytes(f.Upload(name), std::string("\xFF\xFEx\0", 4));
  WriteFileBytes(staleCopy, "copy");
  WriteFileBytes(newerCopy, "copy");
  const auto draftTime = std::filesystem::last_write_time(f.Upload("26121510450040.STX"));
  std::filesystem::last_write_time(staleCopy, draftTime - std::chrono::seconds(5));
  std::filesystem::last_write_time(newerCopy, draftTime + std::chrono::seconds(5));
  EXPECT_TRUE(DraftsToResume(f.container, f.env.Upload(), true).empty());
  EXPECT_FALSE(std::filesystem::exists(staleCopy) && std::filesystem::file_size(staleCopy) > 0) << "stale: gone";
  EXPECT_TRUE(std::filesystem::exists(newerCopy)) << "newer than its draft: kept for the built-in editor";
  EXPECT_EQ(DraftsToResume(f.container, f.env.Upload(), false).size(), 1u);
}

// Drafts not resumed are held until released, in the list and in
// TODOLIST.DAT, so that none goes out with the older text of its draft.
TEST(DraftResumeTest, DraftsNotResumedAreHeldAndTheListSaved) {
  ComposeDocFixture f;
  CSendMailToDoItem* left = f.AddItem(u"26121510450030.STX", 0);
  CSendMailToDoItem* other = f.AddItem(u"26121510450031.STX", 0);
  ASSERT_EQ(left->Pend, CToDoItem::kNextAccess);
  CSendMailToDoItem* const drafts[] = {left};
  ASSERT_TRUE(HoldDraftsLeftOpen(drafts, f.container, f.saves));
  EXPECT_EQ(left->Pend, CToDoItem::kHeld);
  EXPECT_EQ(other->Pend, CToDoItem::kNextAccess);
  const CToDoList stored = f.Stored();
  ASSERT_EQ(stored.Size(), 2u);
  EXPECT_EQ(stored.At(0)->Pend, CToDoItem::kHeld);
  EXPECT_EQ(stored.At(1)->Pend, CToDoItem::kNextAccess);
  EXPECT_FALSE(stored.At(0)->IsRunnable());
}

}  // namespace
}  // namespace taruvo::test
