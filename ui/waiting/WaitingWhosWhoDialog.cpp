#include "ui/waiting/WaitingWhosWhoDialog.h"

#include "app/core/waiting/WaitingSendDialogOpener.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

namespace {

LinkLauncher& DefaultLinkLauncher() {
  static WaitingSendDialogOpener sendDialogs;
  static WaitingWhosWhoDialog whosWho;
  static DesktopLinkLauncher launcher(sendDialogs, whosWho);
  return launcher;
}

}  // namespace

void WaitingWhosWhoDialog::Run(const std::vector<std::u16string>& entries) {
  NoteWaitingUse("WaitingWhosWhoDialog");
  m_requests.push_back(entries);
}

LinkLauncher& CurrentLinkLauncher() {
  LinkLauncher* installed = SetLinkLauncher(nullptr);
  SetLinkLauncher(installed);
  return installed != nullptr ? *installed : DefaultLinkLauncher();
}

}  // namespace taruvo
