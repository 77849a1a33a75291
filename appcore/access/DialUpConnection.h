// The dial-up line an access may bring up before its accounts and hang up
// after them. The program's is NmcliDialUp (NetworkManager); tests use a
// double that answers every dial with "not available" (tests/support/access/).
#pragma once

#include <atomic>
#include <string>

namespace taruvo {

// The failure text of every dial attempt where this system has no dial-up.
inline constexpr char16_t kDialUpNotAvailableText[] = u"ダイヤルアップ接続はこの環境では使用できません。";

class DialUpConnection {
 public:
  virtual ~DialUpConnection() = default;
  // True when the line is up. `reused`: it was up before this access.
  // `statusText`: the last state text (the failure text when false).
  // Returns early, false, once `stop` is set.
  [[nodiscard]] virtual bool Dial(const std::u16string& entry, const std::u16string& user,
                                  const std::u16string& password, const std::atomic<bool>& stop,
                                  std::u16string& statusText, bool& reused) = 0;
  // Hangs up the line of the last successful Dial, dialled or found up.
  virtual void HangUp() = 0;
  // Without dialling of its own, the access lets the system bring a
  // connection up when none is; the result does not matter.
  virtual void AutoDial() {}
};

// Whether a LAN connection is up (then no dialling is needed).
class NetworkState {
 public:
  virtual ~NetworkState() = default;
  virtual bool LanConnected() const = 0;
};

}  // namespace taruvo
