#include "ui/hypertext/DesktopLinkLauncher.h"

#include "codec/outgoing/SendDialogOpener.h"
#include "foundation/ui/ShellOpen.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

void DesktopLinkLauncher::OpenWithShell(std::u16string_view link) {
  // The gate tells a refusal itself; a failure to open is told only as the
  // setting ShowShellExecuteError asks (when xdg-open ends, for a desktop
  // that has nothing to open the link with).
  (void)OpenLinkWithShell(link, ShellOpenSettings{CurrentReadingPaneSettings().showOpenErrors});
}

void DesktopLinkLauncher::OpenSendDialog(const MailtoDraft& draft) { m_sendDialogs.OpenSendDialog(draft); }

void DesktopLinkLauncher::OpenWhosWho(const std::vector<std::u16string>& entries) { m_whosWho.Run(entries); }

}  // namespace taruvo
