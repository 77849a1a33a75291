// All mail accounts in file order, their lookups by id, address and mailbox,
// and ACCOUNT.DAT.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "transfer/CAccountData.h"

namespace taruvo {

class AccountSecrets;

class CAccountArray {
 public:
  virtual ~CAccountArray() = default;

  // Appends the accounts of ACCOUNT.DAT in the data folder; passwords not in
  // the file come from `secrets`. Records without an id, with id 0 or with an
  // id an earlier record has are dropped.
  void Load(const std::filesystem::path& dataFolder, AccountSecrets& secrets);
  // Writes every account. Passwords go to `secrets`; only one the store
  // refused is written to the file (scrambled), so nothing is lost.
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder, AccountSecrets& secrets) const;

  // Gives the record the next free id and appends it.
  CAccountData* Add(std::unique_ptr<CAccountData> account);
  CAccountData* FindById(uint32_t id) const;
  CAccountData* FindByAddress(std::u16string_view address, bool withAliases) const;
  CAccountData* FindForRoom(std::u16string_view room) const;
  int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) const;
  bool IsSortDestUsed(std::u16string_view room) const;
  void RenameSortDest(std::u16string_view oldName, const std::u16string& newName);

  std::vector<std::unique_ptr<CAccountData>> Accounts;
};

// The ACCOUNT.DAT text of the accounts (the container's body, without the
// byte-order mark) and back; for tests and fuzzing. `storedPasswords` gives
// the PasswordU / SMTPPasswordU values to write.
std::u16string AccountFileText(const CAccountArray& accounts,
                               const std::vector<std::pair<std::u16string, std::u16string>>& storedPasswords);
void ParseAccountFileText(std::u16string_view text, CAccountArray& accounts);

}  // namespace taruvo
