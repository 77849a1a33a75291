// The slot of the download dialog; with none installed (a store without the
// program's windows) the rows are shown nowhere.
#include "store/services/MailDownloadDialog.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoMailDownloadDialog final : public MailDownloadDialog {
 public:
  void ShowItems(std::vector<MDDITEM>) override {}
};

ProcessService<MailDownloadDialog>& MailDownloadDialogSlot() {
  static NoMailDownloadDialog none;
  static ProcessService<MailDownloadDialog> slot(none);
  return slot;
}

}  // namespace

MailDownloadDialog& CurrentMailDownloadDialog() { return MailDownloadDialogSlot().Current(); }

MailDownloadDialog* SetMailDownloadDialog(MailDownloadDialog* dialog) { return MailDownloadDialogSlot().Install(dialog); }

}  // namespace taruvo
