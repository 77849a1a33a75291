// The installed dialog of the chosen articles' server items.
#include "store/services/MailDownloadDialog.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<MailDownloadDialog>& Slot() {
  static RecordingMailDownloadDialog recording;
  static ProcessService<MailDownloadDialog> slot(recording);
  return slot;
}

}  // namespace

MailDownloadDialog& CurrentMailDownloadDialog() { return Slot().Current(); }

MailDownloadDialog* SetMailDownloadDialog(MailDownloadDialog* dialog) { return Slot().Install(dialog); }

}  // namespace taruvo
