// Stands in for the send dialog and the address book until they exist:
// keeps each address it was given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/ui/MailAddressActions.h"

namespace taruvo {

class WaitingMailAddressActions final : public MailAddressActions {
 public:
  void NewMailTo(std::u16string_view address) override;
  void ShowInAddressBook(std::u16string_view address) override;
  // (mode, address): 1 new mail, 2 address book.
  const std::vector<std::pair<int, std::u16string>>& Calls() const { return m_calls; }

 private:
  std::vector<std::pair<int, std::u16string>> m_calls;
};

}  // namespace taruvo
