// Stands in for the server-mail dialog of an account until it is built:
// records the account of each request, shows nothing, answers Cancel.
#pragma once

#include <vector>

#include "transfer/ui/AccountMailsDialogOpener.h"

namespace taruvo {

class WaitingAccountMailsDialog final : public AccountMailsDialogOpener {
 public:
  bool OpenAccountMails(uint32_t accountId, QWidget* parent) override;
  const std::vector<uint32_t>& Requests() const { return m_requests; }

 private:
  std::vector<uint32_t> m_requests;
};

}  // namespace taruvo
