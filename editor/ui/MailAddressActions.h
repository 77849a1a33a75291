// What the editor does with a mail address the user clicked or chose from
// its link menu: start a new mail to it, or show it in the address book.
// The program installs the actions of its send dialog and address book.
#pragma once

#include <string_view>

namespace taruvo {

class MailAddressActions {
 public:
  virtual ~MailAddressActions() = default;
  virtual void NewMailTo(std::u16string_view address) = 0;
  virtual void ShowInAddressBook(std::u16string_view address) = 0;
};

// The installed actions; null while none is installed (an editor on its own
// then leaves the address alone). Setting null uninstalls; returns the
// previous one.
MailAddressActions* FindMailAddressActions();
MailAddressActions* SetMailAddressActions(MailAddressActions* actions);

}  // namespace taruvo
