// The Rid'o Zed list as the mail store asks it for the names of addresses;
// the application installs one over its list (SetWhosWhoNames).
#pragma once

#include "addressbook/CWhosWhoList.h"
#include "store/services/WhosWhoNames.h"

namespace taruvo {

class WhosWhoDirectory final : public WhosWhoNames {
 public:
  explicit WhosWhoDirectory(CWhosWhoList& list) : m_list(list) {}
  std::u16string LookupName(std::u16string_view address) override;
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override { m_list.FillNames(entries, every); }

 private:
  CWhosWhoList& m_list;
};

}  // namespace taruvo
