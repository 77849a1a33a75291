// The owner's two request slots, one mailto: URL and one access request.
// A request waits in its slot until the owner's idle pass takes it, or until
// its sender withdraws it; a slot that holds one answers the next sender
// "busy" at once. Requests are heard at any time (also inside modal loops),
// but taken only when the owner is ready for them.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "appcore/instance/InstanceRequest.h"

namespace taruvo {

class InstanceRequestSlots {
 public:
  // Who sent a request: a connection number of the caller's choice. The
  // owner's own request (a first instance started with -S) uses kSelf.
  using Sender = uint64_t;
  static constexpr Sender kSelf = 0;

  enum class Offer { kPending, kBusy, kRaiseOnly };

  // A raise request needs no slot (kRaiseOnly); the others wait in theirs
  // unless it is taken (kBusy, the slot is left alone).
  [[nodiscard]] Offer Put(Sender sender, const InstanceRequest& request);

  struct Taken {
    Sender sender;
    InstanceRequest request;
  };
  // Empties the slot; the caller tells the sender (unless it is kSelf).
  std::optional<Taken> TakeMailto();
  std::optional<Taken> TakeAccess();

  // The sender gives up: true when its request was still waiting (now
  // removed), false when it had been taken (or never was here). A sender
  // that disconnects is withdrawn the same way.
  bool Withdraw(Sender sender);

 private:
  std::optional<Taken> m_mailto;
  std::optional<Taken> m_access;
};

}  // namespace taruvo
