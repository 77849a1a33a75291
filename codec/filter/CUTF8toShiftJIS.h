// UTF-8 to Shift_JIS (code page 932). Broken sequences, overlong forms,
// surrogates and characters without a Shift_JIS form become "?".
#pragma once

#include <cstdint>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

class CUTF8toShiftJIS : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override;

 private:
  static constexpr int kFlushAt = 512;
  // A broken sequence may stage its "?" and the next byte's unit past kFlushAt.
  static constexpr int kStagingRoom = kFlushAt + 30;

  void Take(uint8_t b);
  void TakeFirst(uint8_t b);
  void FinishSequence();
  void Stage(char16_t unit);
  void FlushStaged();

  int m_expected = 0;  // length of the sequence in progress; 0 = none
  int m_collected = 0;
  uint8_t m_sequence[6] = {};
  char16_t m_staged[kStagingRoom] = {};
  int m_stagedCount = 0;
  char* m_out = nullptr;
};

}  // namespace taruvo
