// Stands in for the address book's distribution groups: expands nothing,
// succeeds, and counts the lists it was given.
#pragma once

#include <atomic>

#include "compose/draft/DistributionGroups.h"

namespace taruvo {

class WaitingDistributionGroups final : public DistributionGroups {
 public:
  bool ExpandGroups(std::vector<ADDRESS_NAME>& list) override;
  int Calls() const { return m_calls.load(); }

 private:
  std::atomic<int> m_calls{0};
};

}  // namespace taruvo
