// Byte scans over a predecessor mail's text: where its lines start and end,
// the head lines and the few places its analysis looks for, found many
// bytes at a time, so that decoding a long mail costs little more than
// reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace taruvo {

// Where the line that starts at `at` ends: after its line feed, else at
// size. Most mail lines are short: their first 64 bytes are looked at 16
// at a time here, inline, and only a longer line is left to memchr.
inline size_t OldMailLineEnd(const char* text, size_t at, size_t size) {
#if defined(__SSE2__)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  for (int k = 0; k < 4 && size - at >= 16; ++k, at += 16) {
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), lineFeed)));
    if (found != 0) return at + static_cast<size_t>(__builtin_ctz(found)) + 1;
  }
#endif
  const void* const lineFeedAt = std::memchr(text + at, '\n', size - at);
  return lineFeedAt != nullptr ? static_cast<size_t>(static_cast<const char*>(lineFeedAt) - text) + 1 : size;
}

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
// Fills marks with text's own (their room for openings is used again).
void ScanOldMailText(std::string_view text, OldMailTextMarks& marks);

// The first line that starts at or after at (itself a line start) with a
// byte a predecessor mail's head lines that mean something begin with
// (any of "SsRrMmCc-X \r"), else the text's size: the lines of a head's
// paragraph in between are passed many bytes at a time.
size_t NextOldMailHeadLine(std::string_view text, size_t at);

// The scans take AVX2 where the processor has it, else SSE2; a test turns
// AVX2 off to run the SSE2 scans on any processor.
void AllowOldMailScanAvx2(bool allowed);

// The offset of the last line feed before end that closes "--" CR LF, or npos.
size_t FindLastDashDashLineEnd(std::string_view text, size_t end);

}  // namespace taruvo
