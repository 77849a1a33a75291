// Growth in whole steps.
#include "codec/filter/CAppendingCharBuffer.h"

#include <algorithm>
#include <cassert>

namespace taruvo {

// Collects bytes in an array that Append replaces with a larger copy when it is full.
CAppendingCharBuffer::CAppendingCharBuffer(size_t step)
    : m_step(step), m_data(std::make_unique<char[]>(step)), m_capacity(step) {
  assert(step > 0);
}

void CAppendingCharBuffer::Append(char byte) {
  if (m_length + 1 > m_capacity) {
    // Rounds up to the next multiple of the step: with a step of 4096, a full 4096 bytes grow to
    // 8192.
    const size_t capacity = (m_length + m_step) / m_step * m_step;
    auto data = std::make_unique<char[]>(capacity);
    std::copy(m_data.get(), m_data.get() + m_length, data.get());
    m_data = std::move(data);
    m_capacity = capacity;
  }
  m_data[m_length++] = byte;
}

}  // namespace taruvo
