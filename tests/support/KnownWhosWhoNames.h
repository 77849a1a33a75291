// A Rid'o Zed list as the store's name service, for the tests of what shows
// or fills names: a fixed map of addresses to names, installed while the
// object lives.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "store/services/WhosWhoNames.h"

namespace taruvo::test {

class KnownWhosWhoNames final : public WhosWhoNames {
 public:
  explicit KnownWhosWhoNames(std::map<std::u16string, std::u16string> names)
      : m_names(std::move(names)), m_previous(SetWhosWhoNames(this)) {}
  ~KnownWhosWhoNames() override { SetWhosWhoNames(m_previous); }
  KnownWhosWhoNames(const KnownWhosWhoNames&) = delete;
  KnownWhosWhoNames& operator=(const KnownWhosWhoNames&) = delete;

  std::u16string LookupName(std::u16string_view address) override {
    const auto it = m_names.find(std::u16string(address));
    return it == m_names.end() ? std::u16string() : it->second;
  }
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override {
    for (ADDRESS_NAME& entry : entries) {
      if (!every && !entry.displayName.empty()) continue;
      if (std::u16string name = LookupName(entry.address); !name.empty()) entry.displayName = std::move(name);
    }
  }

 private:
  std::map<std::u16string, std::u16string> m_names;
  WhosWhoNames* m_previous = nullptr;
};

}  // namespace taruvo::test
