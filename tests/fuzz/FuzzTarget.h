// Every fuzz harness of this folder is linked into one fuzzer and one replay
// program; a harness is chosen by the name the program is started under (a
// link named after it, "<Name>" or "<Name>Replay").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taruvo::fuzz {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTargetEntry {
  std::string_view name;
  FuzzEntry entry;
};

// The harnesses, by name (a table the build writes from the *Fuzz.cpp files).
extern const FuzzTargetEntry kFuzzTargets[];
extern const size_t kFuzzTargetCount;

// The harness named by the program's path (its file name, "Replay" at the
// end left off), or nullptr after listing the known names on stderr.
FuzzEntry FindFuzzTarget(std::string_view programPath);

}  // namespace taruvo::fuzz
