// Starting an access asked for by the command line (-A) or by a later start
// on the same data folder: AccessControlStarter in the program; the
// instance tests record the requests (tests/support/access/).
#pragma once

#include <string>

#include "appcore/instance/InstanceRequest.h"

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

}  // namespace taruvo
