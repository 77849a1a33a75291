// Links and address links installed together.
#include "app/wiring/LinkInstallation.h"

#include "app/wiring/Installation.h"
#include "ui/hypertext/LinkActions.h"

namespace taruvo {

// Turns an editor's mail address into a link opened in new-mail or address-book mode, and fills
// both slots. At the end the address links' slot is emptied before the launcher they use.
void LinkMailAddressActions::NewMailTo(std::u16string_view address) { OpenLink(address, kLinkModeNewMail); }

void LinkMailAddressActions::ShowInAddressBook(std::u16string_view address) { OpenLink(address, kLinkModeWhosWho); }

void InstallLinks(Installation& installed, LinkLauncher& launcher, MailAddressActions& addressLinks) {
  installed.Slot(SetLinkLauncher, &launcher);
  installed.Slot(SetMailAddressActions, &addressLinks);
}

}  // namespace taruvo
