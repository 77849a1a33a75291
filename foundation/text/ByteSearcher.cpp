// Pattern search over a buffer: candidate starts are filtered on the
// pattern's first and last byte, thirty-two at a time where the processor
// has AVX2, else sixteen (SSE2), and only where both match are the bytes
// between compared; memmem takes the tail, and the whole buffer where SSE2
// is missing.
#include "foundation/text/ByteSearcher.h"

#include <string.h>  // memmem (GNU)

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {

namespace {

#if defined(__x86_64__)
// Where the first occurrence starting before limit is (limit + m - 1 + 32
// bytes may be read); at holds the start of the first block not searched.
__attribute__((target("avx2"))) const uint8_t* FindAvx2(const uint8_t* text, size_t length, std::string_view pattern,
                                                          size_t& at) {
  const size_t m = pattern.size();
  const __m256i first = _mm256_set1_epi8(static_cast<char>(pattern[0]));
  const __m256i last = _mm256_set1_epi8(static_cast<char>(pattern[m - 1]));
  for (; at + m - 1 + 32 <= length; at += 32) {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + m - 1));
    auto candidates = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(starts, first), _mm256_cmpeq_epi8(ends, last))));
    while (candidates != 0) {
      const auto offset = static_cast<size_t>(__builtin_ctz(candidates));
      if (std::memcmp(text + at + offset + 1, pattern.data() + 1, m - 2) == 0) return text + at + offset;
      candidates &= candidates - 1;
    }
  }
  return nullptr;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

const uint8_t* ByteSearcher::Find(const void* buffer, size_t length) const {
  const size_t m = m_pattern.size();
  const auto* text = static_cast<const uint8_t*>(buffer);
  if (m == 0) return text;
  if (length < m) return nullptr;
  size_t at = 0;
#if defined(__SSE2__)
#if defined(__x86_64__)
  if (m >= 2 && HasAvx2()) {
    if (const uint8_t* found = FindAvx2(text, length, m_pattern, at)) return found;
  }
#endif
  if (m >= 2) {
    const __m128i first = _mm_set1_epi8(m_pattern[0]);
    const __m128i last = _mm_set1_epi8(m_pattern[m - 1]);
    for (; at + m - 1 + 16 <= length; at += 16) {
      const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1));
      auto candidates = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
      while (candidates != 0) {
        const auto offset = static_cast<size_t>(__builtin_ctz(candidates));
        if (std::memcmp(text + at + offset + 1, m_pattern.data() + 1, m - 2) == 0) return text + at + offset;
        candidates &= candidates - 1;
      }
    }
  }
#endif
  return static_cast<const uint8_t*>(memmem(text + at, length - at, m_pattern.data(), m));
}

}  // namespace taruvo
