// The process-wide slot of the mail-address actions.
#include "editor/ui/MailAddressActions.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {
ProcessService<MailAddressActions>& MailAddressActionsSlot() {
  static ProcessService<MailAddressActions> slot;
  return slot;
}
}  // namespace

MailAddressActions* FindMailAddressActions() { return MailAddressActionsSlot().Find(); }

MailAddressActions* SetMailAddressActions(MailAddressActions* actions) {
  return MailAddressActionsSlot().Install(actions);
}

}  // namespace taruvo
