// Where account passwords are kept instead of ACCOUNT.DAT (the desktop's
// secret store once the application provides one).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace taruvo {

class AccountSecrets {
 public:
  virtual ~AccountSecrets() = default;
  // `kind` is "POP3" or "SMTP". Nothing when the store holds no password.
  virtual std::optional<std::u16string> Load(uint32_t accountId, std::u16string_view kind) = 0;
  // False when the store could not keep it; the caller then keeps it itself.
  [[nodiscard]] virtual bool Store(uint32_t accountId, std::u16string_view kind, std::u16string_view password) = 0;
};

// Until the secret store is there: keeps the passwords in memory and records
// what was asked, so callers and tests can see every use.
class RecordedAccountSecrets final : public AccountSecrets {
 public:
  explicit RecordedAccountSecrets(bool accepts = true) : m_accepts(accepts) {}
  std::optional<std::u16string> Load(uint32_t accountId, std::u16string_view kind) override;
  bool Store(uint32_t accountId, std::u16string_view kind, std::u16string_view password) override;
  size_t StoreCalls() const;

 private:
  mutable std::mutex m_lock;
  bool m_accepts;
  size_t m_storeCalls = 0;
  std::map<std::pair<uint32_t, std::u16string>, std::u16string> m_passwords;
};

}  // namespace taruvo
