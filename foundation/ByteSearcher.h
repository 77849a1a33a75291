// Finds a fixed byte pattern (a MIME boundary, say) in large byte buffers by
// Boyer-Moore-Horspool; the table is built once per pattern and a search
// allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

class ByteSearcher {
 public:
  ByteSearcher() { SetPattern({}); }

  // Stores the pattern and builds the skip table. A C string passed here
  // ends at its NUL, so such a pattern cannot contain one.
  void SetPattern(std::string_view pattern);

  // The first occurrence of the pattern in the buffer, or null. An empty
  // pattern matches at the start of the buffer. Never reads past length bytes.
  [[nodiscard]] const uint8_t* Find(const void* buffer, size_t length) const;

 private:
  std::array<int32_t, 256> m_skip{};
  int32_t m_length = 0;
  std::string m_pattern;
};

}  // namespace taruvo
