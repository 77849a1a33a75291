// The send dialog as the rest of the program opens it: for the mail
// window's new, reply, reply-to-all and forward commands (the store's
// SendDialog), for mailto: requests and links (SendDialogOpener), and for
// the control center's new mail.
#pragma once

#include <cstdint>
#include <functional>

#include "codec/outgoing/SendDialogOpener.h"
#include "compose/ui/CSendMailDialog.h"
#include "store/room/ReplyPreparation.h"

class QWidget;

namespace taruvo {

class QtSendDialogs final : public SendDialog, public SendDialogOpener {
 public:
  QtSendDialogs(SendDialogContext context, std::function<QWidget*()> parent)
      : m_context(std::move(context)), m_parent(std::move(parent)) {}

  void ShowModal(ReplySource& source) override;
  // Presets only To, Cc, Bcc, Subject and the body, all shown in the
  // dialog; nothing is sent without the user. A request whose addresses do
  // not parse opens no dialog: the parser's messages are shown instead.
  void OpenSendDialog(const MailtoDraft& draft) override;
  // A new mail with empty recipients, from the account with that id (the
  // first account for 0 or an id no account has).
  void OpenNewMail(uint32_t accountId);
  // A new mail to recipients chosen in the Rid'o Zed list (its "選択"
  // buttons off); true when the dialog ended with OK.
  bool OpenWithRecipients(const CMailHeaderInfo& header, QWidget* parent);
  // The dialog's way to the Rid'o Zed list, set once the list exists.
  void SetAddressBookPicker(std::function<bool(std::vector<ADDRESS_NAME>&)> pick) {
    m_context.pickFromAddressBook = std::move(pick);
  }

  // Runs a prepared dialog (tests script it here); the default is exec().
  std::function<int(CSendMailDialog&)> run;

 private:
  int Run(CSendMailDialog& dialog);

  SendDialogContext m_context;
  std::function<QWidget*()> m_parent;
};

// The new-mail header a mailto: request presets; false, with the address
// parser's messages appended to error, when an address list does not parse.
bool MailtoNewHeader(const MailtoDraft& draft, CMailHeaderInfo& header, std::u16string& error);

}  // namespace taruvo
