// The expansion of distribution-group names in a draft's address lists, as
// the address book provides it; the application installs it. Without one
// (the to-do list's own tests) no name is a group.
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

// Knows no groups: every list stays as it is.
class NoDistributionGroups final : public DistributionGroups {
 public:
  bool ExpandGroups(std::vector<ADDRESS_NAME>& /*list*/) override { return true; }
};

}  // namespace taruvo
