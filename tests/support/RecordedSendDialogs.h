// Send dialogs for tests that only need to see what would have been shown:
// the mailto: drafts handed to the dialog, and the reply sources.
#pragma once

#include <utility>
#include <vector>

#include "codec/outgoing/SendDialogOpener.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo::test {

class RecordedSendDialogOpener final : public SendDialogOpener {
 public:
  void OpenSendDialog(const MailtoDraft& draft) override { m_requests.push_back(draft); }
  const std::vector<MailtoDraft>& Requests() const { return m_requests; }

 private:
  std::vector<MailtoDraft> m_requests;
};

class RecordedSendDialog final : public SendDialog {
 public:
  void ShowModal(ReplySource& source) override { calls.push_back(std::move(source)); }
  std::vector<ReplySource> calls;
};

}  // namespace taruvo::test
