// Output buffer management shared by every filter.
#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

char* CKanjiConversionFilter::Reserve(size_t bound) {
  constexpr size_t kStep = 4096;
  if (m_capacity < bound) {
    const size_t capacity = (bound + kStep - 1) / kStep * kStep;
    m_buffer.reset();  // free first: the old content is never needed
    m_buffer = std::make_unique_for_overwrite<char[]>(capacity);  // written before it is read
    m_capacity = capacity;
  }
  return m_buffer.get();
}

}  // namespace taruvo
