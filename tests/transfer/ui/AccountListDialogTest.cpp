// The account list offscreen: lines and marks, adding through the sheet
// (Cancel adds nothing), editing in place, moving with the mark, deleting
// with its cascade and the selection after it, and the buttons without a
// selection.
#include "transfer/ui/CAccountDialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "platform/services/SecretStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/transfer/ui/AccountDialogTestKit.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/ui/AccountMailsDialogOpener.h"

namespace taruvo {
namespace {

using test::Find;
using test::Type;

// Records which account's server mails were asked for; answers Cancel.
class RecordedAccountMails final : public AccountMailsDialogOpener {
 public:
  // No dialog opens here: the parent is ignored, and the id is kept so that a test can compare
  // what was asked for, in order.
  bool OpenAccountMails(uint32_t accountId, QWidget* /*parent*/) override {
    m_requests.push_back(accountId);
    return false;
  }
  const std::vector<uint32_t>& Requests() const { return m_requests; }

 private:
  std::vector<uint32_t> m_requests;
};

// The order of the members matters. The server lists are built on the path of the temporary
// directory, so the directory comes first; the dialog works on the accounts and services above it,
// so it comes last and is destroyed before them.
struct AccountListDialogFixture {
  test::TempDir data;
  CAccountArray accounts;
  MemorySecretStore secrets;
  CReceiveMailListsContainer serverLists{data.Path()};
  RecordedAccountMails serverMails;
  std::vector<int> notified;
  std::unique_ptr<CAccountDialog> dialog;

  // The accounts go in before the dialog is made, so its lines are there from the start. Only the
  // address differs from a new account's defaults, and the tests count on the ids 1, 2, 3 in the
  // order of the addresses.
  explicit AccountListDialogFixture(std::vector<std::u16string> addresses) {
    for (const std::u16string& address : addresses) {
      auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
      account->Address = address;
      accounts.Add(std::move(account));
    }
    CAccountDialog::Options options;
    options.serverMails = &serverMails;
    // The callback holds the fixture's own address, so a fixture has to stay where it was made for
    // as long as its dialog lives.
    options.notify = [this](int kind) { notified.push_back(kind); };
    dialog = std::make_unique<CAccountDialog>(
        accounts, AccountListServices{data.Path(), &secrets, &serverLists, nullptr, {}}, options);
    dialog->show();
  }
  QListWidget* List() { return Find<QListWidget>(*dialog, QString::fromLatin1(CAccountDialog::kListName)); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(*dialog, QString::fromLatin1(name)); }
  std::vector<QString> Lines() {
    std::vector<QString> lines;
    for (int i = 0; i < List()->count(); ++i) lines.push_back(List()->item(i)->text());
    return lines;
  }
};

TEST(AccountListDialog, LinesShowTheAccountsAndTheirMarksAndTheButtonsFollowTheSelection) {
  AccountListDialogFixture f({u"a@example.jp", u"b@example.jp"});
  EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("アカウント"));
  EXPECT_EQ(f.Lines(), (std::vector<QString>{QStringLiteral("a@example.jp"), QStringLiteral("b@example.jp")}));
  EXPECT_EQ(f.List()->currentRow(), 0);
  // With two lines and the first selected there is nothing above it, so Up is off while Down is
  // on.
  EXPECT_FALSE(f.Button(CAccountDialog::kUpName)->isEnabled());
  EXPECT_TRUE(f.Button(CAccountDialog::kDownName)->isEnabled());
  // A mark toggled and then moved stays with its account; closing stores it.
  f.List()->item(0)->setCheckState(Qt::Unchecked);
  // Moves a from row 0 to row 1. The selection goes along, which puts it on the last line and
  // turns Down off.
  f.Button(CAccountDialog::kDownName)->click();
  EXPECT_EQ(f.Lines(), (std::vector<QString>{QStringLiteral("b@example.jp"), QStringLiteral("a@example.jp")}));
  EXPECT_EQ(f.List()->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(f.List()->currentRow(), 1);
  EXPECT_FALSE(f.Button(CAccountDialog::kDownName)->isEnabled());
  f.Button(CAccountDialog::kCloseName)->click();
  EXPECT_EQ(f.accounts.Accounts[1]->Address, u"a@example.jp");
  // The order and the mark are both checked in the array: a, unticked in row 0, is now at index 1
  // with Active 0, while b at index 0 keeps its 1.
  EXPECT_EQ(f.accounts.Accounts[1]->Active, 0);
  EXPECT_EQ(f.accounts.Accounts[0]->Active, 1);
}

TEST(AccountListDialog, AddingGoesThroughTheSheetAndCancelAddsNothing) {
  AccountListDialogFixture f({u"a@example.jp"});
  // An id well above the number of accounts tells the two ways of numbering apart: the account
  // added below must get 6, one more than the highest id, where counting the accounts would give
  // 2.
  f.accounts.Accounts[0]->ID = 5;
  // The handler has to be set before the click, because the click returns only when the sheet has
  // closed. The button named 2 is the sheet's Cancel.
  test::WhenDialogNamed(QStringLiteral("accountSheet"), [](QWidget* sheet) {
    Find<QPushButton>(*sheet, QStringLiteral("2"))->click();
  });
  f.Button(CAccountDialog::kAddName)->click();
  EXPECT_EQ(f.accounts.Accounts.size(), 1u);
  EXPECT_EQ(f.List()->count(), 1);

  test::ScriptedPrompt prompt;
  prompt.Answer(false);  // no password yet: go on
  test::WhenDialogNamed(QStringLiteral("accountSheet"), [](QWidget* sheet) {
    Type(*sheet, "address", QStringLiteral("new@example.jp"));
    Type(*sheet, "recvServer", QStringLiteral("pop.example.jp"));
    Type(*sheet, "account", QStringLiteral("new"));
    Type(*sheet, "sendServer", QStringLiteral("smtp.example.jp"));
    Find<QPushButton>(*sheet, QStringLiteral("1"))->click();
  });
  f.Button(CAccountDialog::kAddName)->click();
  ASSERT_EQ(f.accounts.Accounts.size(), 2u);
  EXPECT_EQ(f.accounts.Accounts[1]->ID, 6u);
  // The port was not typed: 995 is the default a new account brings, carried through the sheet
  // into the array.
  EXPECT_EQ(f.accounts.Accounts[1]->RecvPort, 995);
  EXPECT_EQ(f.Lines().back(), QStringLiteral("new@example.jp"));
  // The new account goes to the end, is ticked, and becomes the selected line, although row 0 was
  // selected before.
  EXPECT_EQ(f.List()->currentRow(), 1);
  EXPECT_EQ(f.List()->item(1)->checkState(), Qt::Checked);
}

TEST(AccountListDialog, AnEditShowsTheNewAddressInItsPlace) {
  AccountListDialogFixture f({u"a@example.jp", u"b@example.jp"});
  // The fixture fills in only the address. With the servers, the account name and a password set
  // as well, OK has nothing to ask, so this test needs no scripted prompt.
  f.accounts.Accounts[0]->RecvServer = u"pop.example.jp";
  f.accounts.Accounts[0]->Account = u"a";
  f.accounts.Accounts[0]->Password = u"pw";
  f.accounts.Accounts[0]->SendServer = u"smtp.example.jp";
  test::WhenDialogNamed(QStringLiteral("accountSheet"), [](QWidget* sheet) {
    Type(*sheet, "address", QStringLiteral("renamed@example.jp"));
    Find<QPushButton>(*sheet, QStringLiteral("1"))->click();
  });
  f.Button(CAccountDialog::kPropertiesName)->click();
  EXPECT_EQ(f.Lines()[0], QStringLiteral("renamed@example.jp"));
  EXPECT_EQ(f.List()->currentRow(), 0);
  // Comparing the whole vector shows that the edit notified once and with this kind alone.
  EXPECT_EQ(f.notified, std::vector<int>{CAccountDialog::kNotifyRooms});
  // The server-mail dialog is asked for the selected account.
  f.Button(CAccountDialog::kServerMailsName)->click();
  // The first account has the id 1, and renaming its address leaves the id as it was.
  EXPECT_EQ(f.serverMails.Requests(), std::vector<uint32_t>{1});
}

TEST(AccountListDialog, DeletingTakesTheServerListAndSelectsTheNextLine) {
  AccountListDialogFixture f({u"a@example.jp", u"b@example.jp", u"c@example.jp"});
  {
    // Makes a server list for account 2, which is b, so that the deletion has something to take
    // away. The block ends the handle before the dialog works on the same lists.
    CReceiveMailListsHandle handle(f.serverLists);
    handle.Lock().GetList(2, true);
  }
  f.List()->setCurrentRow(1);
  test::ScriptedPrompt prompt;
  // Each deletion asks once, so one Yes is queued before every click on Delete.
  prompt.Answer(true);
  f.Button(CAccountDialog::kDeleteName)->click();
  EXPECT_EQ(f.Lines(), (std::vector<QString>{QStringLiteral("a@example.jp"), QStringLiteral("c@example.jp")}));
  // Row 1 stays selected, but it is now c, which moved up into the place of b.
  EXPECT_EQ(f.List()->currentRow(), 1);
  {
    CReceiveMailListsHandle handle(f.serverLists);
    // The lookup passes false so that it does not create the list itself, which would hide a list
    // left behind.
    EXPECT_EQ(handle.Lock().GetList(2, false), nullptr);
  }
  // The last line goes: the new last line is selected; then the only one.
  prompt.Answer(true);
  // Now c goes from row 1, and no line follows it, so the selection falls back to a in row 0.
  f.Button(CAccountDialog::kDeleteName)->click();
  EXPECT_EQ(f.List()->currentRow(), 0);
  prompt.Answer(true);
  f.Button(CAccountDialog::kDeleteName)->click();
  EXPECT_EQ(f.List()->count(), 0);
  // An empty list has no selection, so each button that works on a selected account must be off,
  // while Add stays on as the way to a first account.
  for (const char* name : {CAccountDialog::kDeleteName, CAccountDialog::kPropertiesName,
                           CAccountDialog::kServerMailsName, CAccountDialog::kUpName, CAccountDialog::kDownName}) {
    EXPECT_FALSE(f.Button(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(f.Button(CAccountDialog::kAddName)->isEnabled());
  EXPECT_TRUE(f.accounts.Accounts.empty());
}

}  // namespace
}  // namespace taruvo
