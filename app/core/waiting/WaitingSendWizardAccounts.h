// Stands in for the send dialog's per-account entries (UPHEADER.DAB) until
// they are built: records each call with the accounts left, removes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/SendWizardAccounts.h"

namespace taruvo {

class WaitingSendWizardAccounts final : public SendWizardAccounts {
 public:
  int DropDeletedAccounts(const CAccountArray& accounts) override;
  // The ids present at each call.
  const std::vector<std::vector<uint32_t>>& Calls() const { return m_calls; }

 private:
  std::vector<std::vector<uint32_t>> m_calls;
};

}  // namespace taruvo
