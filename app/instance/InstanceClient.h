// The second instance's end of the instance socket: hands one request to
// the owner of the data folder and waits for its answer.
#pragma once

#include <chrono>
#include <filesystem>

#include "appcore/instance/InstanceRequest.h"

namespace taruvo {

enum class HandOverResult {
  kTaken,     // the owner took the request (or raised its window)
  kBusy,      // a request of the same kind was already waiting
  kTimedOut,  // not taken in time; withdrawn
  kNoOwner,   // nobody listens on the socket (yet)
};

// Connects, sends the request and waits up to waitMilliseconds for the
// owner to take it; on time-out withdraws it and waits a moment longer for
// the owner to confirm (it may have taken it just then).
[[nodiscard]] HandOverResult HandOverRequest(const std::filesystem::path& socketFile, const InstanceRequest& request,
                                             int waitMilliseconds = kRequestWaitMilliseconds);

}  // namespace taruvo
