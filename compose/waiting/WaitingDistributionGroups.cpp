// The distribution groups until the address book exists.
#include "compose/waiting/WaitingDistributionGroups.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

bool WaitingDistributionGroups::ExpandGroups(std::vector<ADDRESS_NAME>& /*list*/) {
  NoteWaitingUse("WaitingDistributionGroups");
  ++m_calls;
  return true;
}

std::unique_ptr<DistributionGroups> MakeWaitingDistributionGroups() {
  return std::make_unique<WaitingDistributionGroups>();
}

}  // namespace taruvo
