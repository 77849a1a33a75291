// A growing byte buffer in which byte-level parsers collect their output.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace taruvo {

class CAppendingCharBuffer {
 public:
  // Allocates one step at once; callers use 4,096.
  explicit CAppendingCharBuffer(size_t step);

  void Append(char byte);
  // Exactly the collected bytes; empty when none.
  std::string GetString() const { return std::string(m_data.get(), m_length); }
  size_t Length() const { return m_length; }
  size_t Capacity() const { return m_capacity; }

 private:
  size_t m_step;
  std::unique_ptr<char[]> m_data;
  size_t m_length = 0;
  size_t m_capacity;
};

}  // namespace taruvo
