// Stops a fuzz harness at a broken promise, so that libFuzzer keeps the
// input; the promise's place is told first, since the harnesses' helpers
// are inlined out of a stack trace.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace taruvo::fuzz {

// (The compilers' builtins: this library's std::source_location is missing.)
inline void Check(bool condition, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed at %s:%u\n", file, line);
  std::abort();
}

}  // namespace taruvo::fuzz
