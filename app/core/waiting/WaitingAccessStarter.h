// Stands in for the access start of the transfer subsystem until it is
// built: keeps the requests it was given and writes one line per request to
// standard error.
#pragma once

#include <vector>

#include "app/core/access/AccessStarter.h"

namespace taruvo {

class WaitingAccessStarter final : public AccessStarter {
 public:
  void StartAccess(const AccessRequest& request) override;
  const std::vector<AccessRequest>& Requests() const { return m_requests; }

 private:
  std::vector<AccessRequest> m_requests;
};

}  // namespace taruvo
