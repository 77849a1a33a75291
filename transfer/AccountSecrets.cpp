// The recording stand-in for the secret store.
#include "transfer/AccountSecrets.h"

namespace taruvo {

// Keeps passwords in a map keyed by account id and kind together, with one mutex around each use;
// storing again under the same pair replaces the earlier password.
std::optional<std::u16string> RecordedAccountSecrets::Load(uint32_t accountId, std::u16string_view kind) {
  std::lock_guard guard(m_lock);
  auto it = m_passwords.find({accountId, std::u16string(kind)});
  if (it == m_passwords.end()) return std::nullopt;
  return it->second;
}

bool RecordedAccountSecrets::Store(uint32_t accountId, std::u16string_view kind, std::u16string_view password) {
  std::lock_guard guard(m_lock);
  // Counted before the refusal check, so refused calls are included.
  ++m_storeCalls;
  if (!m_accepts) return false;
  m_passwords[{accountId, std::u16string(kind)}] = password;
  return true;
}

size_t RecordedAccountSecrets::StoreCalls() const {
  std::lock_guard guard(m_lock);
  return m_storeCalls;
}

}  // namespace taruvo
