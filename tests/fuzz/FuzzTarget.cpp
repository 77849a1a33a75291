// Choosing a harness by the program's name.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

namespace taruvo::fuzz {

FuzzEntry FindFuzzTarget(std::string_view programPath) {
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is taken
  // as the name.
  std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
  if (name.ends_with("Replay")) name.remove_suffix(6);
  for (size_t i = 0; i < kFuzzTargetCount; ++i) {
    if (kFuzzTargets[i].name == name) return kFuzzTargets[i].entry;
  }
  // The names are copied into std::string because %s needs a terminating NUL, which a string_view
  // does not promise.
  std::fprintf(stderr, "no fuzz harness is named \"%s\"; start the program through a link named after one of:\n",
               std::string(name).c_str());
  for (size_t i = 0; i < kFuzzTargetCount; ++i) {
    std::fprintf(stderr, "  %s\n", std::string(kFuzzTargets[i].name).c_str());
  }
  return nullptr;
}

}  // namespace taruvo::fuzz
