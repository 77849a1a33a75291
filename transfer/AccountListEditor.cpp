// The account list's changes and the cascade of a deletion.
#include "transfer/AccountListEditor.h"

#include <utility>

#include "platform/services/SecretStore.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

// Edits the account list by position and, when an account is deleted, clears what else depends on
// it. At turns an index out of range into null, which the readers and Delete check before going
// on. Delete is the one change that saves the accounts here; after a successful save it runs
// ForgetDeleted for the server-mail lists, the reservations and the passwords.
AccountListEditor::AccountListEditor(CAccountArray& accounts, AccountListServices services)
    : m_accounts(accounts), m_services(std::move(services)) {}

int AccountListEditor::Count() const { return static_cast<int>(m_accounts.Accounts.size()); }

CAccountData* AccountListEditor::At(int index) const {
  return ValidIndex(index) ? m_accounts.Accounts[static_cast<size_t>(index)].get() : nullptr;
}

std::u16string AccountListEditor::Line(int index) const {
  const CAccountData* account = At(index);
  return account ? account->Address : std::u16string();
}

bool AccountListEditor::Checked(int index) const {
  const CAccountData* account = At(index);
  return account && account->Active != 0;
}

void AccountListEditor::StoreCheckMarks(const std::vector<bool>& checks) {
  // Stops at the shorter of the two, so surplus marks are ignored and accounts without a mark keep
  // their state.
  for (size_t i = 0; i < checks.size() && i < m_accounts.Accounts.size(); ++i) {
    m_accounts.Accounts[i]->Active = checks[i] ? 1 : 0;
  }
}

int AccountListEditor::Add(std::unique_ptr<CAccountData> account) {
  m_accounts.Add(std::move(account));
  return Count() - 1;
}

bool AccountListEditor::MoveUp(int index) {
  if (!ValidIndex(index) || index == 0) return false;
  auto& list = m_accounts.Accounts;
  std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(index - 1)]);
  return true;
}

bool AccountListEditor::MoveDown(int index) {
  if (!ValidIndex(index) || index + 1 >= Count()) return false;
  auto& list = m_accounts.Accounts;
  std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(index + 1)]);
  return true;
}

AccountListEditor::DeleteResult AccountListEditor::Delete(int index, UserPrompt& prompt) {
  CAccountData* account = At(index);
  if (account == nullptr) return DeleteResult::Declined;
  // Asked before the confirmation, so the user is not made to confirm a deletion that is then
  // refused. Without an accessRunning callback no access is assumed.
  if (m_services.accessRunning && m_services.accessRunning()) {
    prompt.Message(kBusyWithAccessMessage, UserPrompt::Kind::Warning);
    return DeleteResult::Refused;
  }
  if (!prompt.YesNo(u"以下のアカウントをタルボの設定から削除しますか？\r\n" + account->Address, false)) {
    return DeleteResult::Declined;
  }
  // Holding the removed record keeps it alive: a failed save puts it back at its old index, and
  // ForgetDeleted still needs its ID.
  std::unique_ptr<CAccountData> taken = m_accounts.Remove(account);
  SecretStore& secrets = m_services.secrets ? *m_services.secrets : CurrentSecretStore();
  if (!m_accounts.Save(m_services.dataFolder, secrets)) {
    m_accounts.Accounts.insert(m_accounts.Accounts.begin() + index, std::move(taken));
    prompt.Message(WideFromPath(m_services.dataFolder / "ACCOUNT.DAT") + u" ファイルを書き込めません。",
                   UserPrompt::Kind::Error);
    return DeleteResult::Failed;
  }
  // Must come after the save, because removed passwords and lists could not be brought back if the
  // account had to return.
  ForgetDeleted(*taken, prompt);
  return DeleteResult::Deleted;
}

void AccountListEditor::ForgetDeleted(const CAccountData& account, UserPrompt& prompt) {
  if (m_services.serverLists != nullptr) {
    CReceiveMailListsHandle handle(*m_services.serverLists);
    CReceiveMailLists& lists = handle.Lock();
    lists.RemoveList(account.ID);
    if (!lists.Save()) {
      // The lists of an account that no longer exists are dropped again at
      // the next start, so nothing comes back.
      prompt.Message(WideFromPath(lists.DataFolder() / "INSERVER.DAT") + u" ファイルを書き込めません。",
                     UserPrompt::Kind::Error);
    }
  }
  // The reservations lose the account; its header and footer choices go.
  if (m_services.dropFromToDo) m_services.dropFromToDo();
  // Its id is never given again, so its passwords would only lie about.
  SecretStore& secrets = m_services.secrets ? *m_services.secrets : CurrentSecretStore();
  for (SecretRole role : {SecretRole::Pop3Password, SecretRole::SmtpPassword}) {
    (void)secrets.Remove({SecretAccountName(account), role});
  }
}

int AccountListEditor::SelectionAfterDelete(int deleted) const {
  if (Count() == 0) return -1;
  // Count is already the number after the deletion. Deleting index 0 of three selects 0, the
  // account that moved up; deleting index 2 leaves two, so the last one, 1, is selected.
  return deleted < Count() ? deleted : Count() - 1;
}

}  // namespace taruvo
