// How much later than its limit a time-out or an abort may be seen to end in
// a test. Tests run under sanitizers, often several at once on a two-core
// machine, so a thread can wait this long to be scheduled; the bound still
// tells a limit that took effect from one that did not (the next limit in
// these tests is ten seconds away). Exact latencies belong in benchmarks.
#pragma once

namespace taruvo::test {

inline constexpr long long kSchedulingSlackMs = 1000;

}  // namespace taruvo::test
