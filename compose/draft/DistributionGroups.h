// The expansion of distribution-group names in a draft's address lists, as
// the address book provides it. Until the address book exists,
// WaitingDistributionGroups (compose/waiting/) stands in and expands nothing.
#pragma once

#include <memory>
#include <vector>

#include "codec/header/AddressList.h"

namespace taruvo {

class DistributionGroups {
 public:
  virtual ~DistributionGroups() = default;
  // Replaces group names in list by their members; false when a group could
  // not be expanded.
  [[nodiscard]] virtual bool ExpandGroups(std::vector<ADDRESS_NAME>& list) = 0;
};

// The stand-in (WaitingDistributionGroups).
std::unique_ptr<DistributionGroups> MakeWaitingDistributionGroups();

}  // namespace taruvo
