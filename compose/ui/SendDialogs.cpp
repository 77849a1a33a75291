// Opening the send dialog for replies and for mailto: requests.
#include "compose/ui/SendDialogs.h"

#include <cstdio>

#include "compose/draft/DraftHeaderLines.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

bool MailtoNameIs(std::u16string_view name, std::u16string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] + 32) : name[i];
    if (c != wanted[i]) return false;
  }
  return true;
}

}  // namespace

bool MailtoNewHeader(const MailtoDraft& draft, CMailHeaderInfo& header, std::u16string& error) {
  bool parsed = true;
  // Line numbers as in the request's draft text, one line per field.
  int line = 0;
  for (const MailtoHeader& field : draft.headers) {
    ++line;
    std::vector<ADDRESS_NAME>* list = MailtoNameIs(field.name, u"to")    ? &header.to
                                      : MailtoNameIs(field.name, u"cc")  ? &header.cc
                                      : MailtoNameIs(field.name, u"bcc") ? &header.bcc
                                                                         : nullptr;
    if (list != nullptr) {
      parsed = ValidateAddressList(field.value, *list, line, &error) && parsed;
    } else if (MailtoNameIs(field.name, u"subject")) {
      header.subject = field.value;
    }
  }
  return parsed;
}

int QtSendDialogs::Run(CSendMailDialog& dialog) {
  if (run) return dialog.Prepare() ? run(dialog) : 0;
  return dialog.exec();
}

void QtSendDialogs::ShowModal(ReplySource& source) {
  CSendMailDialog dialog(m_context, m_parent ? m_parent() : nullptr);
  dialog.SetReplySource(source);
  (void)Run(dialog);
}

void QtSendDialogs::OpenSendDialog(const MailtoDraft& draft) {
  // Addresses, subjects and bodies are the user's own: the log only says
  // that a request came.
  std::fprintf(stderr, "taruvo: a mailto request opened the send dialog\n");
  CMailHeaderInfo header;
  std::u16string error;
  if (!MailtoNewHeader(draft, header, error)) {
    // An address that does not parse is a request nobody can send: its
    // messages are all that is shown.
    while (!error.empty() && (error.back() == u'\n' || error.back() == u'\r')) error.pop_back();
    CurrentPrompt().Message(error, UserPrompt::Kind::Warning);
    return;
  }
  CSendMailDialog dialog(m_context, m_parent ? m_parent() : nullptr);
  dialog.SetHeader(header, 0);
  dialog.SetBodyText(draft.body);
  (void)Run(dialog);
}

void QtSendDialogs::OpenNewMail(uint32_t accountId) {
  CSendMailDialog dialog(m_context, m_parent ? m_parent() : nullptr);
  dialog.SetHeader(CMailHeaderInfo{}, accountId);
  (void)Run(dialog);
}

bool QtSendDialogs::OpenWithRecipients(const CMailHeaderInfo& header, QWidget* parent) {
  CSendMailDialog dialog(m_context, parent != nullptr ? parent : m_parent ? m_parent() : nullptr);
  dialog.SetHeader(header, 0);
  dialog.DisableAddressBookButtons();
  return Run(dialog) == QDialog::Accepted;
}

}  // namespace taruvo
