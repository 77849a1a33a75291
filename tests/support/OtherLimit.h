// The bound a test puts on a wait that a short limit or a wake-up must end.
// Every other limit that could end the same wait is set to this, far above
// the limit under test, so an upper bound of this tells the limit (or the
// wake-up) that took effect from one that did not, however late a busy
// machine schedules the thread. How soon it ends belongs in a benchmark.
#pragma once

namespace taruvo::test {

inline constexpr int kOtherLimitMs = 30000;

}  // namespace taruvo::test
