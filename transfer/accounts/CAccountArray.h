// All mail accounts in file order, their lookups by id, address and mailbox,
// and ACCOUNT.DAT.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "transfer/accounts/CAccountData.h"

namespace taruvo {

class SecretStore;
class UserPrompt;

// Added to the message shown when no generation of ACCOUNT.DAT can be read.
inline constexpr char16_t kAccountFileDamageText[] = u"アカウントの設定 (ACCOUNT.DAT) を読み込めませんでした。";
// Told once when the keyring did not give the accounts' passwords at load.
inline constexpr char16_t kKeyringUnansweredText[] =
    u"キーリングからアカウントのパスワードを読み込めませんでした。キーリングのパスワードはそのまま残し、必要なときにパスワードをお尋ねします。";

class CAccountArray {
 public:
  virtual ~CAccountArray() = default;

  // Appends the accounts of ACCOUNT.DAT in the data folder; passwords come
  // from `secrets` (a password an older file still holds is taken from the
  // file). Records without an id, with id 0 or with an id an earlier record
  // has are dropped. False when the file is there but could not be read
  // (the user has been told); a missing file is no failure. A keyring that
  // did not answer is told through `prompt` where one is given.
  bool Load(const std::filesystem::path& dataFolder, SecretStore& secrets, UserPrompt* prompt = nullptr);
  // Writes every account; passwords go to `secrets`, never to the file.
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder, SecretStore& secrets) const;

  // Gives the record the next id and appends it. An id once given is never
  // given again, even after its account was deleted: lists elsewhere keyed
  // by id (access choices, the timer, queued mail) would attach to the new one.
  CAccountData* Add(std::unique_ptr<CAccountData> account);
  // Takes the account out of the array and hands it back (null when it is
  // not there); its id stays spent.
  std::unique_ptr<CAccountData> Remove(const CAccountData* account);
  // The largest id ever given: the larger of the ids present, those taken
  // out by Remove and what ACCOUNT.DAT remembered ("[AccountIDs]" LargestID=, written only when it
  // exceeds every id present, so other files keep their bytes).
  uint32_t LargestIdGiven() const;
  void RememberIdGiven(uint32_t id) { m_largestIdGiven = std::max(m_largestIdGiven, id); }
  CAccountData* FindById(uint32_t id) const;
  CAccountData* FindByAddress(std::u16string_view address, bool withAliases) const;
  CAccountData* FindForRoom(std::u16string_view room) const;
  int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) const;
  bool IsSortDestUsed(std::u16string_view room) const;
  void RenameSortDest(std::u16string_view oldName, const std::u16string& newName);

  std::vector<std::unique_ptr<CAccountData>> Accounts;

 private:
  uint32_t m_largestIdGiven = 0;
};

// The key of an account's password in the secret store: the account's id
// (it never changes, unlike the title).
std::u16string SecretAccountName(const CAccountData& account);

// The ACCOUNT.DAT text of the accounts (the container's body, without the
// byte-order mark) and back; Load and Save use them, fuzzing calls them.
std::u16string AccountFileText(const CAccountArray& accounts);
void ParseAccountFileText(std::u16string_view text, CAccountArray& accounts);

}  // namespace taruvo
