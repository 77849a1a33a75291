// Small helpers the benchmark programs share: wall-clock seconds and sizes
// taken from the environment.
#pragma once

#include <chrono>
#include <cstdlib>

namespace taruvo::bench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The positive number in the environment variable, else fallback.
inline long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  const long number = value != nullptr ? std::atol(value) : 0;
  return number > 0 ? number : fallback;
}

}  // namespace taruvo::bench
