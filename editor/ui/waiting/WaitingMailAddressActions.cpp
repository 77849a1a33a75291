// Records, and says once that it was used.
#include "editor/ui/waiting/WaitingMailAddressActions.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

void WaitingMailAddressActions::NewMailTo(std::u16string_view address) {
  NoteWaitingUse("WaitingMailAddressActions");
  // The number is the mode that Calls() reports; the address is copied because the viewed text may
  // not outlive the call.
  m_calls.emplace_back(1, std::u16string(address));
}

void WaitingMailAddressActions::ShowInAddressBook(std::u16string_view address) {
  NoteWaitingUse("WaitingMailAddressActions");
  m_calls.emplace_back(2, std::u16string(address));
}

namespace {
// standIn comes first because the slot is constructed with it; function-local statics are
// destroyed in reverse order, so it also outlives the slot.
ProcessService<MailAddressActions>& MailAddressActionsSlot() {
  static WaitingMailAddressActions standIn;
  static ProcessService<MailAddressActions> slot(standIn);
  return slot;
}
}  // namespace

MailAddressActions& CurrentMailAddressActions() { return MailAddressActionsSlot().Current(); }

MailAddressActions* SetMailAddressActions(MailAddressActions* actions) {
  return MailAddressActionsSlot().Install(actions);
}

}  // namespace taruvo
