// The sound-file check reads files the user names; it must never read past
// what it was given, whatever the chunk sizes claim.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/WaveHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)taruvo::IsCompleteWave(bytes, size);
  (void)taruvo::IsCompleteWave(bytes, size + 100000);
  return 0;
}
