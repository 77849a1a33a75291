// The request slots of the owning instance.
#include "appcore/instance/InstanceRequestSlots.h"

namespace taruvo {

InstanceRequestSlots::Offer InstanceRequestSlots::Put(Sender sender, const InstanceRequest& request) {
  if (request.kind == InstanceRequestKind::kRaise) return Offer::kRaiseOnly;
  std::optional<Taken>& slot = request.kind == InstanceRequestKind::kMailto ? m_mailto : m_access;
  // The first request keeps its slot; a second is refused even when it comes from the same sender.
  if (slot) return Offer::kBusy;
  slot = Taken{sender, request};
  return Offer::kPending;
}

// The exchange leaves the slot empty. A plain move would leave it engaged and so busy.
std::optional<InstanceRequestSlots::Taken> InstanceRequestSlots::TakeMailto() { return std::exchange(m_mailto, {}); }

std::optional<InstanceRequestSlots::Taken> InstanceRequestSlots::TakeAccess() { return std::exchange(m_access, {}); }

bool InstanceRequestSlots::Withdraw(Sender sender) {
  bool withdrawn = false;
  // Both slots are searched, as one sender may have a request in each.
  for (std::optional<Taken>* slot : {&m_mailto, &m_access}) {
    if (*slot && (*slot)->sender == sender) {
      slot->reset();
      withdrawn = true;
    }
  }
  return withdrawn;
}

}  // namespace taruvo
