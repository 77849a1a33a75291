// Stops a fuzz harness at a broken promise, so that libFuzzer keeps the input.
#pragma once

#include <cstdlib>

namespace taruvo::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace taruvo::fuzz
