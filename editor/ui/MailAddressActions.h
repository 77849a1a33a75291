// What the editor does with a mail address the user clicked or chose from
// its link menu: start a new mail to it, or show it in the address book.
// The composition and address-book subsystems provide these.
#pragma once

#include <string_view>

namespace taruvo {

class MailAddressActions {
 public:
  virtual ~MailAddressActions() = default;
  virtual void NewMailTo(std::u16string_view address) = 0;
  virtual void ShowInAddressBook(std::u16string_view address) = 0;
};

// The installed actions (a stand-in that records until the subsystems
// exist); null restores it. Returns the previous one.
MailAddressActions& CurrentMailAddressActions();
MailAddressActions* SetMailAddressActions(MailAddressActions* actions);

}  // namespace taruvo
