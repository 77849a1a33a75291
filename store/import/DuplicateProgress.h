// The progress dialog of the duplicate detection: two phases, each with
// its range; a step lets pending window events through and says whether
// the user cancelled.
#pragma once

#include <cstddef>

namespace taruvo {

class DuplicateProgress {
 public:
  virtual ~DuplicateProgress() = default;
  // Phase 1 or 2 of 2 begins, with range steps.
  virtual void StartPhase(int phase, size_t range) {}
  // The position within the phase; true when the user cancelled.
  virtual bool Step(size_t position) { return false; }
};

}  // namespace taruvo
