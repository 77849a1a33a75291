// A ceiling on single allocations, for the test programs that link
// AllocationCeiling.cpp (whose operator new replaces the library's): an
// allocation above the ceiling throws std::bad_alloc, as one the machine
// cannot hold would, so that a reader's answer to running out of memory
// can be shown without using up the machine. The largest allocation asked
// for is recorded too. Under ThreadSanitizer, whose runtime owns operator
// new, there is no ceiling and nothing is recorded (Available() is false).
#pragma once

#include <cstddef>
#include <cstdint>

namespace taruvo::test {

bool AllocationCeilingAvailable();

// Whether an allocation made now reaches the recording operator new: a
// probe whose pointer is published, so that no optimiser may pair its new
// with its delete and drop both (as clang does at -O2 and above with an
// allocation nothing else sees). Resets the largest allocation.
bool AllocationsAreRecorded();

// The largest allocation asked for since the last reset.
size_t LargestAllocation();
void ResetLargestAllocation();

// While it lives, every allocation above `bytes` fails.
class AllocationCeiling {
 public:
  explicit AllocationCeiling(size_t bytes);
  ~AllocationCeiling();
  AllocationCeiling(const AllocationCeiling&) = delete;
  AllocationCeiling& operator=(const AllocationCeiling&) = delete;

 private:
  size_t m_previous;
};

}  // namespace taruvo::test
