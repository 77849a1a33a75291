/*
 * Provides the process-wide link launcher and the default it starts with: a DesktopLinkLauncher
 * given a send-dialog opener that only prints to stderr and a dialog that only records its
 * entries. SetLinkLauncher installs another launcher in the slot.
 */
#include "ui/waiting/WaitingWhosWhoDialog.h"

#include <cstdio>

#include "app/core/instance/SendDialogOpener.h"
#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

namespace {

// Before the program installs its launcher there is no send dialog to open.
class NoSendDialogInstalled final : public SendDialogOpener {
 public:
  void OpenSendDialog(const MailtoDraft&) override {
    std::fprintf(stderr, "taruvo: no send dialog is installed; a mail link was not opened\n");
  }
};

// The launcher is built last because it is given the other two; function statics are destroyed in
// reverse order, so it also goes before them.
LinkLauncher& DefaultLinkLauncher() {
  static NoSendDialogInstalled sendDialogs;
  static WaitingWhosWhoDialog whosWho;
  static DesktopLinkLauncher launcher(sendDialogs, whosWho);
  return launcher;
}

ProcessService<LinkLauncher>& LinkLauncherSlot() {
  static ProcessService<LinkLauncher> slot(DefaultLinkLauncher());
  return slot;
}

}  // namespace

void WaitingWhosWhoDialog::Run(const std::vector<std::u16string>& entries) {
  NoteWaitingUse("WaitingWhosWhoDialog");
  m_requests.push_back(entries);
}

LinkLauncher& CurrentLinkLauncher() { return LinkLauncherSlot().Current(); }

LinkLauncher* SetLinkLauncher(LinkLauncher* launcher) { return LinkLauncherSlot().Install(launcher); }

}  // namespace taruvo
