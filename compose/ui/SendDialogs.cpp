// Opening the send dialog for replies and for mailto: requests.
#include "compose/ui/SendDialogs.h"

#include <cstdio>

#include "compose/draft/DraftHeaderLines.h"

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

// An address the parser refuses stays as typed, for the user to mend.
void AddMailtoAddresses(std::u16string_view value, std::vector<ADDRESS_NAME>& list) {
  std::vector<ADDRESS_NAME> parsed;
  if (ValidateAddressList(value, parsed, 0, nullptr)) {
    list.insert(list.end(), parsed.begin(), parsed.end());
  } else if (!value.empty()) {
    list.push_back(ADDRESS_NAME{{}, std::u16string(value), {}});
  }
}

}  // namespace

CMailHeaderInfo MailtoNewHeader(const MailtoDraft& draft) {
  CMailHeaderInfo header;
  for (const MailtoHeader& field : draft.headers) {
    if (MailtoNameIs(field.name, u"to")) {
      AddMailtoAddresses(field.value, header.to);
    } else if (MailtoNameIs(field.name, u"cc")) {
      AddMailtoAddresses(field.value, header.cc);
    } else if (MailtoNameIs(field.name, u"bcc")) {
      AddMailtoAddresses(field.value, header.bcc);
    } else if (MailtoNameIs(field.name, u"subject")) {
      header.subject = field.value;
    }
  }
  return header;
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
  CSendMailDialog dialog(m_context, m_parent ? m_parent() : nullptr);
  dialog.SetHeader(MailtoNewHeader(draft), 0);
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
