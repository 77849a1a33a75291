// The walk's dialogs of the foundation, the codecs, the transfer and the
// address book.
#include <QComboBox>
#include <filesystem>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/CWhosWhoList.h"
#include "addressbook/ui/CTAddressBookDialog.h"
#include "addressbook/ui/CTAddressBookGroupNameDialog.h"
#include "addressbook/ui/CTAddressBookMemberDialog.h"
#include "addressbook/ui/CTWhosWhoDialog.h"
#include "addressbook/ui/CWhosWhoAddDialog.h"
#include "codec/decode/HeaderViewSettings.h"
#include "codec/ui/CCharsetSelectDialog.h"
#include "codec/ui/CMailHeaderSettingDialog.h"
#include "foundation/ui/CSharingViolationDialog.h"
#include "platform/services/SecretStore.h"
#include "tests/app/dialogs/DialogRows.h"
#include "tests/support/TestPaths.h"
#include "transfer/CTimerData.h"
#include "transfer/access/AccessChoice.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/ui/CAccessDialog.h"
#include "transfer/ui/CAccessTimerDialog.h"
#include "transfer/ui/CAccountAliasDialog.h"
#include "transfer/ui/CAccountDialog.h"
#include "transfer/ui/CAccountHandlesDialog.h"
#include "transfer/ui/CAccountMailsDialog.h"
#include "transfer/ui/CAccountPropertySheet.h"
#include "transfer/ui/CAtQuorraSMTPDialog.h"
#include "transfer/ui/CChangePasswordDialog.h"
#include "transfer/ui/CMailDownloadDialog.h"

namespace taruvo::test {

namespace {

// Two accounts, as the transfer's dialogs list them.
void AddTwoAccounts(CAccountArray& accounts) {
  for (const char16_t* address : {u"yamada@example.jp", u"tanaka@example.com"}) {
    // The account is made on the heap because the array takes it over as a unique_ptr.
    auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
    account->Address = address;
    accounts.Add(std::move(account));
  }
}

// The accounts are declared before the dialog, so they are destroyed after it.
void LookAtAccessDialog(const DialogLook& look) {
  CAccountArray accounts;
  AddTwoAccounts(accounts);
  auto dialog = std::make_unique<CAccessDialog>(InitialAccessChoice({}, accounts), accounts, true, CAccessDialog::Hooks{});
  ShowAndLook(*dialog, look);
}

// Look makes and destroys the dialog inside its call, so the folder, accounts, secrets and lists
// declared here all outlive it. Keep them as named locals: the services carry the addresses of two
// of them.
void LookAtAccountList(const DialogLook& look) {
  TempDir data;
  CAccountArray accounts;
  AddTwoAccounts(accounts);
  MemorySecretStore secrets;
  CReceiveMailListsContainer serverLists{data.Path()};
  Look<CAccountDialog>(look, accounts, AccountListServices{data.Path(), &secrets, &serverLists, nullptr, {}},
                       CAccountDialog::Options{});
}

// The services point at `lists`, which must live until Look returns. The lists in turn are made
// over the temporary folder, so the folder is declared first and removed last.
void LookAtAccountMails(const DialogLook& look) {
  TempDir data;
  CReceiveMailListsContainer lists{data.Path()};
  CAccountData account = CAccountData::NewAccount();
  account.Address = u"yamada@example.jp";
  CAccountMailsDialog::Services services;
  services.lists = &lists;
  services.dataFolder = data.Path();
  Look<CAccountMailsDialog>(look, account, services);
}

// Serves two rows. Without chooseOperation the dialog itself is shown; with it, the dialog is only
// made, and what is looked at is the modal dialog its chooseOperation opens.
void LookAtWhosWho(const DialogLook& look, bool chooseOperation) {
  TempDir dir;
  CWhosWhoList list;
  // One entry, so that the list is not empty.
  list.AddEntry(std::make_unique<CWhosWhoData>(u"友人", u"山田", u"yamada@example.jp"));
  WhosWhoDialogContext context;
  context.list = &list;
  context.dataFolder = dir.Path();
  // Made here rather than through Look, because the second case calls a method on it.
  CTWhosWhoDialog dialog(context);
  if (!chooseOperation) {
    ShowAndLook(dialog, look);
    return;
  }
  int operation = 0;
  // LookAtModal rejects the modal dialog once it has been looked at, which lets the call return.
  // Its answer and `operation` are not used.
  LookAtModal([&] { (void)dialog.chooseOperation(true, true, operation); }, look);
}

}  // namespace

// Building the rows opens nothing: each function captures nothing and makes its inputs when
// called, so a row can be opened repeatedly and in any order. The names matter to the walk's check
// against the sources. A name without a blank must be a dialog class found there; in a name with
// one, the part before the blank is the file whose dialogs made in place are counted.
std::vector<DialogRow> LowerDialogRows() {
  return {
      {"CSharingViolationDialog",
       [](const DialogLook& look) {
         // Look passes everything after `look` on to the dialog's constructor.
         Look<CSharingViolationDialog>(look, u"/home/yamada/メール/LOG/L0000001.DAT",
                                       u"ほかのプログラムがこのファイルを使用中です。");
       }},
      {"CCharsetSelectDialog", [](const DialogLook& look) { Look<CCharsetSelectDialog>(look, true); }},
      {"CMailHeaderSettingDialog",
       [](const DialogLook& look) {
         // A named local, so it lasts as long as the dialog that Look makes from it.
         HeaderViewSettings settings;
         Look<CMailHeaderSettingDialog>(look, settings);
       }},
      {"CAccessDialog", LookAtAccessDialog},
      {"CAccessTimerDialog",
       [](const DialogLook& look) {
         // The schedule is left as constructed; only the accounts are filled.
         CTimerData schedule;
         CAccountArray accounts;
         AddTwoAccounts(accounts);
         Look<CAccessTimerDialog>(look, schedule, accounts);
       }},
      {"CAccountAliasDialog",
       [](const DialogLook& look) {
         // One address gives the dialog a list that is not empty.
         std::vector<std::u16string> list{u"yamada@example.jp"};
         Look<CAccountAliasDialog>(look, list);
       }},
      {"CAccountDialog", LookAtAccountList},
      {"CAccountHandlesDialog",
       [](const DialogLook& look) {
         // Look forwards named variables as references, so a constructor that takes references is
         // bound to these locals, not to copies.
         std::vector<std::u16string> list{u"yamada@example.jp"};
         bool lastUsed = false;
         Look<CAccountHandlesDialog>(look, list, lastUsed, u"Reply-Toアドレス");
       }},
      {"CAccountMailsDialog", LookAtAccountMails},
      {"CAccountPropertySheet",
       [](const DialogLook& look) {
         // Starts from a new account and sets the address, both servers and the account name, so
         // these are not left at their initial values.
         CAccountData account = CAccountData::NewAccount();
         account.Address = u"yamada@example.jp";
         account.RecvServer = u"pop.example.jp";
         account.Account = u"yamada";
         account.SendServer = u"smtp.example.jp";
         Look<CAccountPropertySheet>(look, account, CAccountPropertySheet::Options{});
       }},
      {"CAtQuorraSMTPDialog", [](const DialogLook& look) { Look<CAtQuorraSMTPDialog>(look); }},
      {"CChangePasswordDialog", [](const DialogLook& look) { Look<CChangePasswordDialog>(look); }},
      {"CMailDownloadDialog",
       [](const DialogLook& look) {
         // The folder is new, and no mail list is added to it before the dialog opens.
         TempDir data;
         CReceiveMailListsContainer lists{data.Path()};
         Look<CMailDownloadDialog>(look, lists);
       }},
      {"CTAddressBookDialog",
       [](const DialogLook& look) {
         // The folder is declared before the index made over it, so it is removed after the index
         // is gone.
         TempDir data;
         CTAddressBookIndex index(data.Path());
         Look<CTAddressBookDialog>(look, index);
       }},
      {"CTAddressBookGroupNameDialog",
       [](const DialogLook& look) {
         TempDir data;
         // An index of its own, sharing nothing with the row above.
         CTAddressBookIndex index(data.Path());
         Look<CTAddressBookGroupNameDialog>(look, index);
       }},
      {"CTAddressBookMemberDialog",
       [](const DialogLook& look) {
         // The dialog opens over an empty member list.
         std::vector<ADDRESS_NAME> members;
         Look<CTAddressBookMemberDialog>(look, members);
       }},
      {"CTWhosWhoDialog", [](const DialogLook& look) { LookAtWhosWho(look, false); }},
      {"addressbook/ui/CTWhosWhoDialog.cpp ChooseAmong", [](const DialogLook& look) { LookAtWhosWho(look, true); }},
      {"CWhosWhoAddDialog",
       [](const DialogLook& look) {
         // The vector holds only the address of `entry`, which stays owned here. The vector's type
         // is spelled out because Look cannot deduce one from a bare brace list.
         CWhosWhoList list;
         CWhosWhoData entry;
         Look<CWhosWhoAddDialog>(look, list, std::vector<CWhosWhoData*>{&entry});
       }},
  };
}

}  // namespace taruvo::test
