// The libFuzzer entry points of the one fuzzer program: the harness is chosen
// once, from the name the program was started under, before any input runs.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTarget.h"

namespace {
taruvo::fuzz::FuzzEntry g_fuzzEntry = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_fuzzEntry = taruvo::fuzz::FindFuzzTarget(*argc > 0 ? (*argv)[0] : "");
  if (g_fuzzEntry == nullptr) std::exit(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return g_fuzzEntry(data, size); }
