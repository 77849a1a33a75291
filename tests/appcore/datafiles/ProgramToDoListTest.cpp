// The running program's to-do list: reservations of deleted accounts, and
// the idle pass that follows the drafts and writes a list whose save failed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "appcore/IdleFlags.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/wizard/CMailWizardData.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

struct ProgramToDoFixture {
  test::TempDir data;
  CAccountArray accounts;
  AppSettings settings;
  IdleFlags flags;
  CCyclicTextLog errorLog{30'000};
  std::unique_ptr<ProgramToDoList> toDo;

  ProgramToDoFixture() {
    ResetSettings(settings);
    std::filesystem::create_directory(data / "UPLOAD");
    for (uint32_t id : {1u, 2u}) {
      auto account = std::make_unique<CAccountData>();
      account->ID = id;
      account->Address = u"a" + std::u16string(1, static_cast<char16_t>(u'0' + id)) + u"@example.jp";
      accounts.Accounts.push_back(std::move(account));
    }
    toDo = std::make_unique<ProgramToDoList>(data.Path(), accounts, settings, flags, &errorLog, nullptr);
  }
  // Takes the raw pointer before the item is moved into the list, which owns it from then on. The
  // pointer is good only while the list keeps the item.
  CSendMailToDoItem* Add(uint32_t account, std::u16string_view file) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account;
    item->SetFile(file);
    CSendMailToDoItem* raw = item.get();
    CToDoListHandle handle(toDo->Container());
    LockToDoList(handle).AddItem(std::move(item));
    return raw;
  }
};

TEST(ProgramToDoListTest, ReservationsOfADeletedAccountLoseItAndTheListIsSaved) {
  ProgramToDoFixture f;
  CSendMailToDoItem* kept = f.Add(1, u"A.STX");
  CSendMailToDoItem* orphan = f.Add(2, u"B.STX");
  // With both accounts present nothing may change; this also proves that the flag seen later comes
  // from the second call.
  EXPECT_EQ(f.toDo->DropDeletedAccountsFromToDoList(), 0);
  EXPECT_FALSE(f.flags.todoChanged);
  // Removes account 2, the last one pushed.
  f.accounts.Accounts.pop_back();
  EXPECT_EQ(f.toDo->DropDeletedAccountsFromToDoList(), 1);
  EXPECT_TRUE(f.flags.todoChanged);
  EXPECT_EQ(kept->Acnt, 1u);
  // The reservation itself stays in the list; only its account becomes 0, which is why two items
  // are stored below.
  EXPECT_EQ(orphan->Acnt, 0u);
  CToDoList stored;
  (void)LoadToDoList(stored, f.data.Path());
  ASSERT_EQ(stored.Size(), 2u);
  EXPECT_EQ(stored.At(1)->Acnt, 0u);
}

TEST(ProgramToDoListTest, HeaderAndFooterChoicesOfADeletedAccountGoToo) {
  ProgramToDoFixture f;
  CMailWizardData wizard;
  wizard.KeepChoices(wizard.EntryFor(1, false), u"h1", u"", u"> ");
  wizard.KeepChoices(wizard.EntryFor(2, true), u"h2", u"", u"> ");
  // The choices must be on disk before the drop, since the test looks at the file afterwards and
  // not at this object.
  ASSERT_TRUE(SaveMailWizardData(f.data.Path(), wizard));
  f.accounts.Accounts.pop_back();
  (void)f.toDo->DropDeletedAccountsFromToDoList();
  std::unique_ptr<CMailWizardData> stored = LoadMailWizardData(f.data.Path());
  ASSERT_EQ(stored->entries.size(), 1u);
  EXPECT_EQ(stored->entries[0]->accountId, 1u);
}

TEST(ProgramToDoListTest, TheIdlePassFollowsTheDraftsAndWritesAnUnsavedListAgain) {
  ProgramToDoFixture f;
  CSendMailToDoItem* item = f.Add(1, u"A.STX");
  // Gives the item a stamp that differs from that of the draft written next.
  item->FileTS = 0;
  test::WriteFileBytes(item->fullPath, "Subject: hello\r\nTo: a@b\r\n\r\n");
  f.toDo->IdleChecks(true, 5'000);
  EXPECT_EQ(item->Title, u"メール送信 hello");
  EXPECT_TRUE(f.flags.todoChanged);
  // Cleared by hand, so that the check after the draft's removal shows whether a later pass set it
  // again.
  f.flags.todoChanged = false;
  std::filesystem::remove(item->fullPath);
  f.toDo->IdleChecks(false, 5'500);  // within the second: not checked yet
  EXPECT_EQ(item->Title, u"メール送信 hello");
  // 1,100 ms after the pass at 5,000, so the drafts are looked at again and the missing file is
  // noticed.
  f.toDo->IdleChecks(false, 6'100);
  EXPECT_EQ(item->Title, kMissingDraftTitle);
  EXPECT_FALSE(f.flags.todoChanged);  // shown at the page's next rebuild

  // Mode 0500 on the folder does not keep root from writing, so the failing save needs an ordinary
  // user.
  test::RunUnprivileged(f.data.Path(), [&] {
    test::ScriptedPrompt prompt;
    ::chmod(f.data.Path().c_str(), 0500);
    {
      // The inner block ends the handle before IdleChecks below works on the same list.
      CToDoListHandle handle(f.toDo->Container());
      const Outcome saved = f.toDo->Saves().Save(LockToDoList(handle));
      ASSERT_FALSE(saved);
      f.toDo->TellSaveFailure(saved.Error());
    }
    EXPECT_EQ(prompt.History().size(), 1u);
    EXPECT_NE(f.errorLog.GetText().find(u"TODOLIST.DAT"), std::u16string::npos);
    f.toDo->IdleChecks(false, 6'200);  // still failing: not told again
    EXPECT_EQ(prompt.History().size(), 1u);
    ::chmod(f.data.Path().c_str(), 0700);
    // The folder can be written again and this pass saves the list. Only 200 ms have passed since
    // the draft check at 6,100, so the retry does not wait for the one-second interval.
    f.toDo->IdleChecks(false, 6'300);
    EXPECT_FALSE(f.toDo->Saves().Unsaved());
    CToDoList stored;
    EXPECT_TRUE(LoadToDoList(stored, f.data.Path()).fileRead);
    EXPECT_EQ(stored.Size(), 1u);
  });
}

// The trial build breaks lines with the characters the settings hold now,
// not those of the start.
TEST(ProgramToDoListTest, TheTrialBuildTakesLineBreakingCharactersChangedMeanwhile) {
  ProgramToDoFixture f;
  // The reference is taken once, before the settings change, so the checks after
  // ReadBreakCharacters show that the same environment object now gives the new sets.
  const ToDoEnvironment& env = CurrentToDoEnvironment();
  ASSERT_NE(env.noBeginChars, nullptr);
  EXPECT_TRUE(env.noBeginChars->Contains(u"。", 0));
  EXPECT_FALSE(env.noBeginChars->Contains(u"X", 0));
  f.settings.MesEditBadForBegin = u"X";
  f.settings.MesEditBadForEnd = u"Y";
  f.toDo->ReadBreakCharacters();
  EXPECT_TRUE(env.noBeginChars->Contains(u"X", 0));
  // The old character is gone, so the new set replaces the old one and is not merged into it.
  EXPECT_FALSE(env.noBeginChars->Contains(u"。", 0));
  EXPECT_TRUE(env.noEndChars->Contains(u"Y", 0));
  EXPECT_FALSE(env.noEndChars->Contains(u"(", 0));
}

}  // namespace
}  // namespace taruvo
