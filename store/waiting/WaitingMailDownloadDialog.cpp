// The installed dialog of the chosen articles' server items, with the
// stand-in as its default.
#include "store/waiting/WaitingMailDownloadDialog.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<MailDownloadDialog>& MailDownloadDialogSlot() {
  static WaitingMailDownloadDialog waiting;
  static ProcessService<MailDownloadDialog> slot(waiting);
  return slot;
}

}  // namespace

MailDownloadDialog& CurrentMailDownloadDialog() { return MailDownloadDialogSlot().Current(); }

MailDownloadDialog* SetMailDownloadDialog(MailDownloadDialog* dialog) { return MailDownloadDialogSlot().Install(dialog); }

}  // namespace taruvo
