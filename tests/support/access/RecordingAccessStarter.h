// A test double of the access start for the instance tests: keeps the
// requests it was given.
#pragma once

#include <vector>

#include "appcore/access/AccessStarter.h"

namespace taruvo::test {

class RecordingAccessStarter final : public AccessStarter {
 public:
  void StartAccess(const AccessRequest& request) override { m_requests.push_back(request); }
  const std::vector<AccessRequest>& Requests() const { return m_requests; }

 private:
  std::vector<AccessRequest> m_requests;
};

}  // namespace taruvo::test
