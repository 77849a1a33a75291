// The account list's changes: lines and marks, moving, ids never given
// twice, and deletion with everything hanging on the account (server-mail
// lists and their header folders, reservations, the send dialog's entries,
// the passwords), refused during an access and undone when ACCOUNT.DAT
// cannot be written. The editor lives in transfer/; it is tested here with
// the program's to-do list, as the program hands it over.
#include "transfer/AccountListEditor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "appcore/IdleFlags.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/wizard/CMailWizardData.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "platform/services/SecretStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// An editor over three accounts, wired as the program wires it. The order of the members matters:
// data comes before serverLists, which takes its path, and the editor comes last, so it is
// destroyed before the objects its callbacks reach through this. The accounts get ids 1, 2 and 3,
// while the editor counts lines from 0, so Delete(1, ...) removes the account with id 2.
struct AccountListFixture {
  test::TempDir data;
  CAccountArray accounts;
  AppSettings settings;
  IdleFlags flags;
  CCyclicTextLog errorLog{30'000};
  MemorySecretStore secrets;
  CReceiveMailListsContainer serverLists{data.Path()};
  std::unique_ptr<ProgramToDoList> toDo;
  bool accessRunning = false;
  std::unique_ptr<AccountListEditor> editor;

  AccountListFixture() {
    ResetSettings(settings);
    std::filesystem::create_directory(data / "UPLOAD");
    for (const char16_t* address : {u"a@example.jp", u"b@example.jp", u"c@example.jp"}) {
      auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
      account->Address = address;
      account->Password = u"pw-" + std::u16string(address);
      accounts.Add(std::move(account));
    }
    toDo = std::make_unique<ProgramToDoList>(data.Path(), accounts, settings, flags, &errorLog, nullptr);
    // The editor gets its surroundings as callbacks. The access callback reads accessRunning at
    // each call, so a test can switch the flag after construction.
    editor = std::make_unique<AccountListEditor>(
        accounts, AccountListServices{data.Path(), &secrets, &serverLists,
                                      [this] { (void)toDo->DropDeletedAccountsFromToDoList(); },
                                      [this] { return accessRunning; }});
    // Puts ACCOUNT.DAT and the three passwords in place before any test starts. It is an EXPECT
    // because the fatal ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(accounts.Save(data.Path(), secrets));
  }
  // Gives the account a server list, creating it if there is none, and the header folder that a
  // deletion has to remove. The list is changed in memory only; a test that needs it in the file
  // must save it.
  void AddServerItem(uint32_t account, const char* uidl) {
    CReceiveMailListsHandle handle(serverLists);
    auto item = std::make_unique<CReceiveMailItem>();
    item->UIDL = uidl;
    handle.Lock().GetList(account, true)->Items.push_back(std::move(item));
    std::filesystem::create_directories(GetServerHeaderFolder(data.Path(), account));
  }
  // The list takes ownership and the caller gets a plain pointer, which is good only while the
  // item stays in the list. The deletion test can use it afterwards because reservations are kept.
  CSendMailToDoItem* AddReservation(uint32_t account, std::u16string_view file) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account;
    item->SetFile(file);
    CSendMailToDoItem* raw = item.get();
    CToDoListHandle handle(toDo->Container());
    LockToDoList(handle).AddItem(std::move(item));
    return raw;
  }
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (int i = 0; i < editor->Count(); ++i) lines.push_back(editor->Line(i));
    return lines;
  }
};

TEST(AccountListEditorTest, LinesFollowTheArrayAndMovesKeepTheMarks) {
  AccountListFixture f;
  EXPECT_EQ(f.Lines(), (std::vector<std::u16string>{u"a@example.jp", u"b@example.jp", u"c@example.jp"}));
  // Clears the mark of b alone, so that its mark can be followed through the moves.
  f.editor->StoreCheckMarks({true, false, true});
  EXPECT_FALSE(f.editor->Checked(1));
  EXPECT_TRUE(f.editor->MoveDown(1));
  EXPECT_EQ(f.Lines(), (std::vector<std::u16string>{u"a@example.jp", u"c@example.jp", u"b@example.jp"}));
  EXPECT_FALSE(f.editor->Checked(2));  // the toggled mark went with its account
  // Moving the last line down or the first line up changes nothing and returns false, as does an
  // index past the end (7).
  EXPECT_FALSE(f.editor->MoveDown(2));
  EXPECT_FALSE(f.editor->MoveUp(0));
  EXPECT_TRUE(f.editor->MoveUp(2));
  EXPECT_EQ(f.editor->Line(1), u"b@example.jp");
  EXPECT_FALSE(f.editor->MoveUp(7));
}

TEST(AccountListEditorTest, ANewAccountGetsTheNextIdWhateverTheOrderAndNeverAnOldOne) {
  AccountListFixture f;
  // Puts the highest id in the middle, so that neither the last account's id plus one (4) nor the
  // count plus one (4) gives the expected 6.
  f.accounts.Accounts[1]->ID = 5;  // accounts 1, 5 and 3
  EXPECT_EQ(f.editor->Add(std::make_unique<CAccountData>()), 3);
  EXPECT_EQ(f.editor->At(3)->ID, 6u);
  test::ScriptedPrompt prompt;
  prompt.Answer(true);
  ASSERT_EQ(f.editor->Delete(3, prompt), AccountListEditor::DeleteResult::Deleted);
  f.editor->Add(std::make_unique<CAccountData>());
  // The highest id left in the array is 5, yet the new one is 7: the spent 6 is remembered apart
  // from the accounts.
  EXPECT_EQ(f.editor->At(3)->ID, 7u);
  // The spent id survives the file.
  ASSERT_TRUE(f.accounts.Save(f.data.Path(), f.secrets));
  ASSERT_EQ(f.editor->Delete(3, prompt), AccountListEditor::DeleteResult::Declined);  // the script ran out: No
  prompt.Answer(true);
  ASSERT_EQ(f.editor->Delete(3, prompt), AccountListEditor::DeleteResult::Deleted);
  CAccountArray loaded;
  ASSERT_TRUE(loaded.Load(f.data.Path(), f.secrets));
  // The file holds only accounts 1, 5 and 3 by now. Getting 8 shows that the last id given is
  // stored with them; counting from the highest id would give 6 again.
  EXPECT_EQ(loaded.Add(std::make_unique<CAccountData>())->ID, 8u);
}

TEST(AccountListEditorTest, DeletingAnAccountTakesEverythingThatHangsOnIt) {
  AccountListFixture f;
  // Account 2 will be deleted. Account 3 gets the same data, to show that the deletion stops at
  // its own account.
  f.AddServerItem(2, "u2");
  f.AddServerItem(3, "u3");
  {
    CReceiveMailListsHandle handle(f.serverLists);
    // INSERVER.DAT must hold both lists beforehand, or finding list 2 missing from it later would
    // prove nothing. The braces end the handle before Delete works on the same lists.
    ASSERT_TRUE(handle.Lock().Save());
  }
  CSendMailToDoItem* kept = f.AddReservation(1, u"A.STX");
  CSendMailToDoItem* orphan = f.AddReservation(2, u"B.STX");
  CMailWizardData wizard;
  wizard.EntryFor(1, false);
  wizard.EntryFor(2, true);
  // The editor knows only the data folder and not this object, so the choices have to be on disk
  // for the deletion to reach them.
  ASSERT_TRUE(SaveMailWizardData(f.data.Path(), wizard));
  test::ScriptedPrompt prompt;
  prompt.Answer(true);
  ASSERT_EQ(f.editor->Delete(1, prompt), AccountListEditor::DeleteResult::Deleted);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"以下のアカウントをタルボの設定から削除しますか？\r\nb@example.jp");
  EXPECT_EQ(f.Lines(), (std::vector<std::u16string>{u"a@example.jp", u"c@example.jp"}));
  // ACCOUNT.DAT no longer has it.
  CAccountArray stored;
  ASSERT_TRUE(stored.Load(f.data.Path(), f.secrets));
  ASSERT_EQ(stored.Accounts.size(), 2u);
  EXPECT_EQ(stored.FindById(2), nullptr);
  // Its server list and stored headers are gone, in memory and in INSERVER.DAT.
  EXPECT_FALSE(std::filesystem::exists(GetServerHeaderFolder(f.data.Path(), 2)));
  EXPECT_TRUE(std::filesystem::exists(GetServerHeaderFolder(f.data.Path(), 3)));
  // Reads the file into a new object, independent of the lists in memory. Passing false to GetList
  // keeps the lookup from creating the list it is looking for.
  CReceiveMailLists reread(f.data.Path());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetList(2, false), nullptr);
  EXPECT_NE(reread.GetList(3, false), nullptr);
  // Its reservation lost its account and stays; the list was saved.
  EXPECT_EQ(kept->Acnt, 1u);
  // An account number of 0 marks a reservation without an account.
  EXPECT_EQ(orphan->Acnt, 0u);
  CToDoList todo;
  (void)LoadToDoList(todo, f.data.Path());
  ASSERT_EQ(todo.Size(), 2u);
  EXPECT_EQ(todo.At(1)->Acnt, 0u);
  // Its header and footer choices left UPHEADER.DAB.
  std::unique_ptr<CMailWizardData> choices = LoadMailWizardData(f.data.Path());
  ASSERT_EQ(choices->entries.size(), 1u);
  EXPECT_EQ(choices->entries[0]->accountId, 1u);
  // Its passwords left the keyring.
  EXPECT_EQ(f.secrets.Read({u"00000002", SecretRole::Pop3Password}).status, SecretStatus::NotFound);
  EXPECT_EQ(f.secrets.Read({u"00000001", SecretRole::Pop3Password}).secret, u"pw-a@example.jp");
}

// The selection stays at the deleted index unless that is now past the end, in which case it
// becomes the last line: the smaller of index and count - 1. With no line left, this gives -1.
TEST(AccountListEditorTest, TheSelectionAfterADeletion) {
  AccountListFixture f;
  test::ScriptedPrompt prompt;
  for (int i = 0; i < 3; ++i) prompt.Answer(true);
  ASSERT_EQ(f.editor->Delete(0, prompt), AccountListEditor::DeleteResult::Deleted);
  EXPECT_EQ(f.editor->SelectionAfterDelete(0), 0);  // the line that moved into its place
  ASSERT_EQ(f.editor->Delete(1, prompt), AccountListEditor::DeleteResult::Deleted);
  EXPECT_EQ(f.editor->SelectionAfterDelete(1), 0);  // the last one went: the new last line
  ASSERT_EQ(f.editor->Delete(0, prompt), AccountListEditor::DeleteResult::Deleted);
  EXPECT_EQ(f.editor->SelectionAfterDelete(0), -1);
  EXPECT_EQ(f.editor->Count(), 0);
}

TEST(AccountListEditorTest, NoDeletionDuringAnAccessNorWhenTheAnswerIsNo) {
  AccountListFixture f;
  f.AddServerItem(1, "u1");
  f.accessRunning = true;
  test::ScriptedPrompt prompt;
  // A Yes stands ready, so the refusal cannot come from the answer. The single message in the
  // history shows that the question was not even put.
  prompt.Answer(true);
  EXPECT_EQ(f.editor->Delete(0, prompt), AccountListEditor::DeleteResult::Refused);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kBusyWithAccessMessage);
  f.accessRunning = false;
  // With no answer scripted, the prompt replies No.
  test::ScriptedPrompt no;
  EXPECT_EQ(f.editor->Delete(0, no), AccountListEditor::DeleteResult::Declined);
  EXPECT_EQ(f.editor->Count(), 3);
  CReceiveMailListsHandle handle(f.serverLists);
  EXPECT_NE(handle.Lock().GetList(1, false), nullptr);
}

TEST(AccountListEditorTest, AnAccountFileThatCannotBeWrittenKeepsTheAccountAndItsLists) {
  AccountListFixture f;
  f.AddServerItem(2, "u2");
  // File permissions do not hold back root, so the body runs without privileges; otherwise the
  // write would succeed when the tests run as root.
  test::RunUnprivileged(f.data.Path(), [&] {
    // A folder that takes no new file (the owner could make a file of its
    // own writable again).
    for (const char* name : {"ACCOUNT.DAT0", "ACCOUNT.DAT1"}) std::filesystem::remove(f.data / name);
    // Mode 0500 lets the folder be read and entered, but no file can be created in it.
    ASSERT_EQ(::chmod(f.data.Path().c_str(), 0500), 0);
    test::ScriptedPrompt prompt;
    prompt.Answer(true);
    // An EXPECT, since an ASSERT that failed here would leave the lambda before the folder gets
    // its write permission back.
    EXPECT_EQ(f.editor->Delete(1, prompt), AccountListEditor::DeleteResult::Failed);
    ::chmod(f.data.Path().c_str(), 0700);
    EXPECT_EQ(f.Lines(), (std::vector<std::u16string>{u"a@example.jp", u"b@example.jp", u"c@example.jp"}));
    // The first message is the question and the second reports the failed write.
    ASSERT_EQ(prompt.History().size(), 2u);
    EXPECT_NE(prompt.History()[1].text.find(u"ACCOUNT.DAT"), std::u16string::npos);
    CReceiveMailListsHandle handle(f.serverLists);
    EXPECT_NE(handle.Lock().GetList(2, false), nullptr);
    // The password must outlast the failure as well, since the account that uses it is still
    // there.
    EXPECT_EQ(f.secrets.Read({u"00000002", SecretRole::Pop3Password}).secret, u"pw-b@example.jp");
  });
}

}  // namespace
}  // namespace taruvo
