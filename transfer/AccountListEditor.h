// What the account list dialog does to the application's accounts, in
// place: lines and check marks, adding, reordering, and deleting with
// everything that hangs on the account (its server-mail lists and stored
// headers, the reservations that name it, its header and footer choices in
// UPHEADER.DAB, its passwords in the keyring). User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace taruvo {

class CAccountArray;
class CAccountData;
class CReceiveMailListsContainer;
class SecretStore;
class UserPrompt;

// Told when the list would change under a running access.
inline constexpr char16_t kBusyWithAccessMessage[] = u"通信中はこの操作はできません。";

struct AccountListServices {
  std::filesystem::path dataFolder;
  SecretStore* secrets = nullptr;
  CReceiveMailListsContainer* serverLists = nullptr;  // may be null
  // Drops the deleted account from the reservations and from UPHEADER.DAB's
  // choices (unset: there are none to drop).
  std::function<void()> dropFromToDo;
  std::function<bool()> accessRunning;                // unset: none runs
};

class AccountListEditor {
 public:
  AccountListEditor(CAccountArray& accounts, AccountListServices services);

  int Count() const;
  // Line i shows account i's address; its check mark is the account's Active.
  std::u16string Line(int index) const;
  bool Checked(int index) const;
  CAccountData* At(int index) const;
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }

  // Every account's Active from the list's check marks, line by line.
  void StoreCheckMarks(const std::vector<bool>& checks);
  // Appends an account the sheet filled in; it gets the next id. Its line.
  int Add(std::unique_ptr<CAccountData> account);
  // One place earlier or later; false when it cannot move.
  bool MoveUp(int index);
  bool MoveDown(int index);

  enum class DeleteResult { Deleted, Declined, Refused, Failed };
  // Asks first; refused while an access runs. On Deleted, ACCOUNT.DAT
  // (first, so that no access can find the account once its lists are
  // gone), INSERVER.DAT and, when they changed, TODOLIST.DAT and
  // UPHEADER.DAB are written. Failed: ACCOUNT.DAT could not be written;
  // the account is back in its place and nothing else changed.
  DeleteResult Delete(int index, UserPrompt& prompt);
  // The line to select after line `deleted` went: the same index, the new
  // last line, or none (-1).
  int SelectionAfterDelete(int deleted) const;

 private:
  void ForgetDeleted(const CAccountData& account, UserPrompt& prompt);

  CAccountArray& m_accounts;
  AccountListServices m_services;
};

}  // namespace taruvo
