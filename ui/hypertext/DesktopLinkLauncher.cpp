#include "ui/hypertext/DesktopLinkLauncher.h"


#include "codec/outgoing/SendDialogOpener.h"
#include "foundation/ui/Clipboard.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/services/UserPrompt.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

void DesktopLinkLauncher::OpenWebPage(const QUrl& url) {
  // Checked again here: nothing but a web page reaches the desktop.
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  // A desktop with nothing to open it says so only when xdg-open ends.
  (void)OpenLinkWithShell(FromQString(url.toString()),
                          ShellOpenSettings{CurrentReadingPaneSettings().showOpenErrors});
}

void DesktopLinkLauncher::OpenSendDialog(const MailtoDraft& draft) { m_sendDialogs.OpenSendDialog(draft); }

void DesktopLinkLauncher::OpenWhosWho(const std::vector<std::u16string>& entries) { m_whosWho.Run(entries); }

std::u16string UnopenedLinkQuestion(std::u16string_view link) {
  std::u16string text = u"このリンクは開きません。\n\n";
  text += link;
  text += u"\n\nクリップボードにコピーしますか?";
  return text;
}

void DesktopLinkLauncher::ShowUnopenedLink(std::u16string_view link) {
  if (CurrentPrompt().YesNo(UnopenedLinkQuestion(link), false)) SetClipboardText(link);
}

}  // namespace taruvo
