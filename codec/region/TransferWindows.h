// Reading a stream in windows of 64 KB up to an end offset, and collecting
// output to write in large pieces: the loop every stream decoder shares.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codec/region/FileRegion.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

inline constexpr uint32_t kTransferWindow = 65536;

// Calls take(window) for each window read from the input's position up to
// endOffset; stops early when a read returns nothing or take returns false.
// The input's position afterwards is that of a read: after the last window.
// A memory file's windows are its bytes in place, nothing copied.
template <typename Take>
void ForEachWindow(CXXFile& in, uint64_t endOffset, Take take) {
  const bool memory = BytesInMemory(in, 0, 0).has_value();
  std::unique_ptr<char[]> buffer;
  if (!memory) buffer = std::make_unique_for_overwrite<char[]>(kTransferWindow);
  for (;;) {
    const uint64_t position = in.GetPosition();
    if (position >= endOffset) return;
    const uint64_t left = endOffset - position;
    const uint32_t want = left < kTransferWindow ? static_cast<uint32_t>(left) : kTransferWindow;
    std::string_view window;
    if (memory) {
      window = BytesInMemory(in, position, position + want).value_or(std::string_view());
      in.Seek(static_cast<int64_t>(position + window.size()), SeekOrigin::Begin);
    } else {
      window = std::string_view(buffer.get(), in.Read(buffer.get(), want));
    }
    if (window.empty()) return;
    if (!take(window)) return;
  }
}

// Writes collected output once it reaches the window size, and at the end.
inline void WriteCollected(CXXFile* out, std::string& collected, bool final) {
  if (collected.empty() || (!final && collected.size() < kTransferWindow)) return;
  if (out != nullptr) out->Write(collected.data(), static_cast<uint32_t>(collected.size()));
  collected.clear();
}

}  // namespace taruvo
