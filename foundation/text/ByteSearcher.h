// Finds a fixed byte pattern (a MIME boundary, say) in large byte buffers,
// sixteen bytes at a time, never byte by byte; a search allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

class ByteSearcher {
 public:
  ByteSearcher() = default;

  // Stores the pattern. A C string passed here ends at its NUL, so such a
  // pattern cannot contain one.
  void SetPattern(std::string_view pattern) { m_pattern.assign(pattern); }

  // The first occurrence of the pattern in the buffer, or null. An empty
  // pattern matches at the start of the buffer. Never reads past length bytes.
  [[nodiscard]] const uint8_t* Find(const void* buffer, size_t length) const;

 private:
  std::string m_pattern;
};

}  // namespace taruvo
