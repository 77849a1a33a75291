// Records, and says once that it was used.
#include "editor/ui/waiting/WaitingMailAddressActions.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingMailAddressActions::NewMailTo(std::u16string_view address) {
  NoteWaitingUse("WaitingMailAddressActions");
  m_calls.emplace_back(1, std::u16string(address));
}

void WaitingMailAddressActions::ShowInAddressBook(std::u16string_view address) {
  NoteWaitingUse("WaitingMailAddressActions");
  m_calls.emplace_back(2, std::u16string(address));
}

namespace {
WaitingMailAddressActions g_waitingAddressActions;
MailAddressActions* g_addressActions = &g_waitingAddressActions;
}  // namespace

MailAddressActions& CurrentMailAddressActions() { return *g_addressActions; }

MailAddressActions* SetMailAddressActions(MailAddressActions* actions) {
  MailAddressActions* previous = g_addressActions;
  g_addressActions = actions != nullptr ? actions : &g_waitingAddressActions;
  return previous;
}

}  // namespace taruvo
