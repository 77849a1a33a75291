// Starting an access asked for by the command line (-A) or by a later start
// on the same data folder. The access itself belongs to the transfer
// subsystem, whose start is not built yet: until it is, the one
// implementation records each request (and logs a line) instead.
#pragma once

#include <string>
#include <vector>

#include "app/core/InstanceRequest.h"

namespace taruvo {

class AccessStarter {
 public:
  virtual ~AccessStarter() = default;
  // Starts an access with exactly the request's options (raising the main
  // window first when its activation flag is 0).
  virtual void StartAccess(const AccessRequest& request) = 0;
};

// "T0 M1 R1 U1 C1 Q0": the six options, for logs and records.
std::string AccessOptionsText(const AccessOptions& options);

// Waiting for the access start: keeps the requests it was given and writes
// one line per request to standard error.
class RecordingAccessStarter final : public AccessStarter {
 public:
  void StartAccess(const AccessRequest& request) override;
  const std::vector<AccessRequest>& Requests() const { return m_requests; }

 private:
  std::vector<AccessRequest> m_requests;
};

}  // namespace taruvo
