// Bytes a process sends to the owner's socket: the decoder must never crash,
// read past its input or accept more than the bounds allow, and a decoded
// request must encode back to the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appcore/instance/InstanceRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  taruvo::InstanceRequest request;
  size_t used = 0;
  if (taruvo::DecodeInstanceRequest(input, request, used) == taruvo::RequestDecode::kComplete) {
    if (used > input.size() || used > taruvo::kMaxRequestSize) std::abort();
    if (request.mailto.size() > taruvo::kMaxMailtoUnits) std::abort();
    if (taruvo::EncodeInstanceRequest(request) != input.substr(0, used)) std::abort();
  }
  return 0;
}
