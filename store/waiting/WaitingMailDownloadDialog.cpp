// The installed dialog of the chosen articles' server items, with the
// stand-in as its default.
#include "store/waiting/WaitingMailDownloadDialog.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<MailDownloadDialog>& Slot() {
  static WaitingMailDownloadDialog waiting;
  static ProcessService<MailDownloadDialog> slot(waiting);
  return slot;
}

}  // namespace

MailDownloadDialog& CurrentMailDownloadDialog() { return Slot().Current(); }

MailDownloadDialog* SetMailDownloadDialog(MailDownloadDialog* dialog) { return Slot().Install(dialog); }

}  // namespace taruvo
