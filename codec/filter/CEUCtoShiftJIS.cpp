// The EUC-JP filter: the shared state machine writing Shift_JIS bytes.
#include "codec/filter/CEUCtoShiftJIS.h"

#include <cassert>

namespace taruvo {

std::string_view CEUCtoShiftJIS::Convert(std::string_view input) {
  const size_t bound = input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  for (const char c : input) {
    m_state.Feed(static_cast<uint8_t>(c), [&out](uint8_t s) { *out++ = static_cast<char>(s); });
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

}  // namespace taruvo
