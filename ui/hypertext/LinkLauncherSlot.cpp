// The installed link launcher. Before the program installs its own, links
// still open in the desktop; a mail address or an address-book entry has no
// dialog to open, which is said on standard error rather than lost silently.
#include <cstdio>

#include "codec/outgoing/SendDialogOpener.h"
#include "platform/services/ProcessService.h"
#include "ui/hypertext/DesktopLinkLauncher.h"

namespace taruvo {

namespace {

class NoSendDialogInstalled final : public SendDialogOpener {
 public:
  void OpenSendDialog(const MailtoDraft&) override {
    std::fprintf(stderr, "taruvo: no send dialog is installed; a mail link was not opened\n");
  }
};

class NoWhosWhoDialogInstalled final : public WhosWhoDialog {
 public:
  void Run(const std::vector<std::u16string>&) override {
    std::fprintf(stderr, "taruvo: no address book dialog is installed; an address link was not opened\n");
  }
};

ProcessService<LinkLauncher>& LinkLauncherSlot() {
  static NoSendDialogInstalled sendDialogs;
  static NoWhosWhoDialogInstalled whosWho;
  static DesktopLinkLauncher launcher(sendDialogs, whosWho);
  static ProcessService<LinkLauncher> slot(launcher);
  return slot;
}

}  // namespace

LinkLauncher& CurrentLinkLauncher() { return LinkLauncherSlot().Current(); }

LinkLauncher* SetLinkLauncher(LinkLauncher* launcher) { return LinkLauncherSlot().Install(launcher); }

}  // namespace taruvo
