// The small system queries that stand in for the Windows tick count, the
// computer name and the C library's per-process rand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace taruvo {

// Milliseconds of CLOCK_MONOTONIC, cut to 32 bits (it wraps like a tick count).
uint32_t GetTickCount32();

// The host name as the system reports it; empty optional when it cannot be read.
std::optional<std::string> GetComputerName();

// A value from 0 to 32767 of the calling thread's own generator, which is
// seeded from getrandom the first time the thread asks. Threads never share it.
int ThreadRand();

}  // namespace taruvo
