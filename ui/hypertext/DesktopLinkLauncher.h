// The program's link launcher: links to the shell's gate (xdg-open by an
// argument vector, never a shell), mail addresses to the send dialog or the
// address book.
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

  void OpenWithShell(std::u16string_view link) override;
  void OpenSendDialog(const MailtoDraft& draft) override;
  void OpenWhosWho(const std::vector<std::u16string>& entries) override;

 private:
  SendDialogOpener& m_sendDialogs;
  WhosWhoDialog& m_whosWho;
};

}  // namespace taruvo
