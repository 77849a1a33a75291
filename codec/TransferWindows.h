// Reading a stream in windows of 64 KB up to an end offset, and collecting
// output to write in large pieces: the loop every stream decoder shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CXXFile.h"

namespace taruvo {

inline constexpr uint32_t kTransferWindow = 65536;

// Calls take(window) for each window read from the input's position up to
// endOffset; stops early when a read returns nothing or take returns false.
template <typename Take>
void ForEachWindow(CXXFile& in, uint64_t endOffset, Take take) {
  std::string window(kTransferWindow, '\0');
  for (;;) {
    const uint64_t position = in.GetPosition();
    if (position >= endOffset) return;
    const uint64_t left = endOffset - position;
    const uint32_t want = left < kTransferWindow ? static_cast<uint32_t>(left) : kTransferWindow;
    const uint32_t got = in.Read(window.data(), want);
    if (got == 0) return;
    if (!take(std::string_view(window.data(), got))) return;
  }
}

// Writes collected output once it reaches the window size, and at the end.
inline void WriteCollected(CXXFile* out, std::string& collected, bool final) {
  if (collected.empty() || (!final && collected.size() < kTransferWindow)) return;
  if (out != nullptr) out->Write(collected.data(), static_cast<uint32_t>(collected.size()));
  collected.clear();
}

}  // namespace taruvo
