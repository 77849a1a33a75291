// The one body of the filters that feed each byte through a Japanese
// byte-state machine (EUC-JP, ISO-2022-JP) and write the Shift_JIS bytes it
// gives; the state holds back a character split between two chunks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

template <typename State>
class ByteStateToShiftJis : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override {
    const size_t bound = input.size() + 10;
    char* const begin = Reserve(bound);
    char* out = begin;
    for (const char c : input) {
      m_state.Feed(static_cast<uint8_t>(c), [&out](uint8_t s) { *out++ = static_cast<char>(s); });
    }
    assert(static_cast<size_t>(out - begin) <= bound);
    return {begin, static_cast<size_t>(out - begin)};
  }
  void Reset() override { m_state.Reset(); }

 private:
  State m_state;
};

}  // namespace taruvo
