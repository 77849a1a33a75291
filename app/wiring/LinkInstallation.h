// Where links lead in the running program: the reading pane's links and the
// compose windows' address links through one launcher, so an address opens
// the same send dialog or address book wherever it was clicked.
#pragma once

#include "editor/ui/MailAddressActions.h"

namespace taruvo {

class Installation;
class LinkLauncher;

// An address from the editor as the link menu's "メール送信" (a new mail to
// it in the send dialog) and "Rid'o Zed" (it in the address book), through
// the installed link launcher.
class LinkMailAddressActions final : public MailAddressActions {
 public:
  void NewMailTo(std::u16string_view address) override;
  void ShowInAddressBook(std::u16string_view address) override;
};

// Installs both into their slots for as long as `installed` lives.
void InstallLinks(Installation& installed, LinkLauncher& launcher, MailAddressActions& addressLinks);

}  // namespace taruvo
