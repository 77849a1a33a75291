// The address book's dialog in the program: the Rid'o Zed command (plainly,
// or from a mail window with the senders of the chosen mails to add or
// select), a mail-address link, and pick mode for the send dialog and the
// group members. The list is saved once the dialog has closed after a
// change, the open windows then show the names anew, and the export's
// encoding is kept in the settings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "codec/header/AddressList.h"
#include "ui/hypertext/DesktopLinkLauncher.h"

class QWidget;

namespace taruvo {

class AppContext;
class CTaruvoApp;
class IdleQueue;
class QtSendDialogs;
struct WhosWhoDialogContext;

class ProgramWhosWho final : public WhosWhoDialog {
 public:
  ProgramWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, std::function<QWidget*()> parent)
      : m_app(app), m_context(context), m_idleQueue(idleQueue), m_parent(std::move(parent)) {}

  // Where "メール送信(&S)..." starts a mail to the chosen entries.
  void SetSendDialogs(QtSendDialogs* sendDialogs) { m_sendDialogs = sendDialogs; }

  // The command outside a mail window.
  void RunPlain();
  // Addresses (optionally U+0008 and a name) to add or select at once.
  void Run(const std::vector<std::u16string>& entries) override;
  // Pick mode with "OK": the chosen entries' addresses; false when cancelled.
  bool Pick(std::vector<ADDRESS_NAME>& picked, QWidget* parent);

 private:
  WhosWhoDialogContext MakeContext();
  int RunDialog(WhosWhoDialogContext dialogContext, QWidget* parent);

  CTaruvoApp& m_app;
  AppContext& m_context;
  IdleQueue& m_idleQueue;
  std::function<QWidget*()> m_parent;
  QtSendDialogs* m_sendDialogs = nullptr;
};

}  // namespace taruvo
