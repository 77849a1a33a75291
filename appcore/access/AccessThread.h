// The access thread as the application starts and stops it: CAutoPilotThread
// in the program; in the tests of the gate a double where an access
// finishes at once (tests/support/access/).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace taruvo {

struct AccessStartRequest {
  bool receive = true;       // M
  bool reservations = true;  // R
  bool clearNew = true;      // C
  bool hangUp = true;        // U
  bool timer = false;        // T: started by the timer
  uint64_t parameter = 0;    // handed on unchanged
  bool quitAfter = false;    // Q
  // The accounts by id in this order; none: the active accounts.
  std::optional<std::vector<uint32_t>> accounts;
  friend bool operator==(const AccessStartRequest&, const AccessStartRequest&) = default;
};

class AccessThread {
 public:
  virtual ~AccessThread() = default;
  // Starts an access over the chosen accounts; finished is called on the
  // user-interface thread once it has ended. False when the thread refuses
  // (another access still exists); finished is then never called.
  [[nodiscard]] virtual bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
                                   std::function<void()> finished) = 0;
  // Asks the access to end at its next stopping point, or at once (the live
  // connection aborted) with force.
  virtual void Stop(bool force) = 0;
  // Waits at most timeout for the thread to end; true when it has.
  [[nodiscard]] virtual bool Join(std::chrono::milliseconds timeout) = 0;
};

}  // namespace taruvo
