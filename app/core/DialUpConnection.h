// The dial-up line an access may bring up before its accounts and hang up
// after them. The dial-up itself is built elsewhere; until it is, the
// stand-in of MakeWaitingDialUp answers every dial with "not available".
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace taruvo {

class DialUpConnection {
 public:
  virtual ~DialUpConnection() = default;
  // True when the line is up. `reused`: it was up before this access.
  // `statusText`: the last state text (the failure text when false).
  // Returns early, false, once `stop` is set.
  [[nodiscard]] virtual bool Dial(const std::u16string& entry, const std::u16string& user,
                                  const std::u16string& password, const std::atomic<bool>& stop,
                                  std::u16string& statusText, bool& reused) = 0;
  virtual void HangUp() = 0;
};

// Whether a LAN connection is up (then no dialling is needed).
class NetworkState {
 public:
  virtual ~NetworkState() = default;
  virtual bool LanConnected() const = 0;
};

std::unique_ptr<DialUpConnection> MakeWaitingDialUp();

}  // namespace taruvo
