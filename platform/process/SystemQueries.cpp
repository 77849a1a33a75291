// Linux forms of GetTickCount, GetComputerName and rand.
#include "platform/process/SystemQueries.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

namespace taruvo {

uint32_t GetTickCount32() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::optional<std::string> GetComputerName() {
  char name[256];
  if (gethostname(name, sizeof name) != 0) return std::nullopt;
  name[sizeof name - 1] = '\0';
  if (name[0] == '\0') return std::nullopt;
  return std::string(name);
}

namespace {

uint64_t SeedFromSystem() {
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
  // getrandom only fails on very old kernels; the clock still makes threads differ.
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         reinterpret_cast<uintptr_t>(&seed);
}

}  // namespace

int ThreadRand() {
  thread_local std::mt19937_64 generator(SeedFromSystem());
  return static_cast<int>(generator() & 0x7FFF);
}

}  // namespace taruvo
