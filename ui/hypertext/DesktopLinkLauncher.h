// The program's link launcher: web pages to the desktop through
// QDesktopServices (an argument vector, never a shell), mail addresses to
// the send dialog or the address book, other links shown with an offer to
// copy them.
#pragma once

#include "ui/hypertext/LinkActions.h"

namespace taruvo {

class SendDialogOpener;

// The Rid'o Zed address book dialog, run with the entries to show.
class WhosWhoDialog {
 public:
  virtual ~WhosWhoDialog() = default;
  virtual void Run(const std::vector<std::u16string>& entries) = 0;
};

class DesktopLinkLauncher final : public LinkLauncher {
 public:
  DesktopLinkLauncher(SendDialogOpener& sendDialogs, WhosWhoDialog& whosWho)
      : m_sendDialogs(sendDialogs), m_whosWho(whosWho) {}

  void OpenWebPage(const QUrl& url) override;
  void OpenSendDialog(const MailtoDraft& draft) override;
  void OpenWhosWho(const std::vector<std::u16string>& entries) override;
  void ShowUnopenedLink(std::u16string_view link) override;

 private:
  SendDialogOpener& m_sendDialogs;
  WhosWhoDialog& m_whosWho;
};

// The question ShowUnopenedLink asks.
std::u16string UnopenedLinkQuestion(std::u16string_view link);

}  // namespace taruvo
