// Byte scans over a predecessor mail's text: where its lines start, and the
// few places its analysis looks for, found many bytes at a time, so that
// decoding a long mail costs little more than reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

namespace taruvo {

// An allocator whose elements are left as they are when an array grows:
// the scan makes room for more line starts than it finds and writes them
// itself, so zeroing the room first would only cost.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  explicit UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <class U>
  void construct(U* at) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// Where each line of a mail starts.
using OldLineStarts = std::vector<uint32_t, UninitializedAllocator<uint32_t>>;

// Appends to starts the offset after each line feed in text[from, to):
// where the next line begins (the text's size after a line feed at its
// end). Offsets are 32-bit: text must be shorter than 4 GiB.
void FindOldMailLineStarts(std::string_view text, size_t from, size_t to, OldLineStarts& starts);

// What one pass over a whole mail finds. The stored text ends at its first
// NUL byte: the pass stops there, and takes no mark after it.
struct OldMailTextMarks {
  // Offsets of the lines that begin with "b" or "(": where a uuencode or a
  // BinHex block can open. Ascending.
  std::vector<uint32_t> openings;
  // The offset of the last line feed that closes "--" CR LF (npos for
  // none): the end of a line that may close a multipart body.
  size_t lastDashDash = std::string_view::npos;
  // The offset of the first NUL byte (npos for none).
  size_t firstNul = std::string_view::npos;
};
OldMailTextMarks ScanOldMailText(std::string_view text);

// The scans take AVX2 where the processor has it, else SSE2; a test turns
// AVX2 off to run the SSE2 scans on any processor.
void AllowOldMailScanAvx2(bool allowed);

// The offset of the last line feed before end that closes "--" CR LF, or npos.
size_t FindLastDashDashLineEnd(std::string_view text, size_t end);

}  // namespace taruvo
