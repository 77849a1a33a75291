// Decodes UTF-8 into staged UTF-16 units and converts them to code page 932
// in batches.
#include "codec/filter/CUTF8toShiftJIS.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "codec/charset/Utf8Lead.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// Both tables are indexed by sequence length, so entries 0 and 1 are unused. This one keeps the
// value bits of the lead byte: for length 3, 0xE3 & 0x0F leaves 3.
constexpr uint8_t kValueMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr uint32_t kSmallestOfLength[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

}  // namespace

void CUTF8toShiftJIS::Reset() {
  m_expected = 0;
  m_collected = 0;
  m_stagedCount = 0;
}

std::string_view CUTF8toShiftJIS::Convert(std::string_view input) {
  // A sequence gives no more bytes than it takes up. The spare room covers one begun in the
  // previous chunk, whose last byte alone can yield two.
  const size_t bound = input.size() + 30;
  char* const begin = Reserve(bound);
  m_out = begin;
  for (const char c : input) Take(static_cast<uint8_t>(c));
  FlushStaged();
  assert(static_cast<size_t>(m_out - begin) <= bound);
  return {begin, static_cast<size_t>(m_out - begin)};
}

void CUTF8toShiftJIS::Take(uint8_t b) {
  if (m_expected != 0) {
    // A length of 1 marks a continuation byte, which is why TakeFirst turns one without a lead
    // into "?".
    if (Utf8LeadLength(b) == 1) {
      m_sequence[m_collected++] = b;
      if (m_collected == m_expected) FinishSequence();
      if (m_stagedCount >= kFlushAt) FlushStaged();
      return;
    }
    // A broken sequence: one "?", then the byte starts afresh.
    Stage(u'?');
    m_expected = 0;
  }
  TakeFirst(b);
  if (m_stagedCount >= kFlushAt) FlushStaged();
}

void CUTF8toShiftJIS::TakeFirst(uint8_t b) {
  const int n = Utf8LeadLength(b);
  if (n == 0) {
    Stage(b);
  } else if (n == 1 || n > 6) {
    Stage(u'?');
  } else {
    m_expected = n;
    m_collected = 1;
    m_sequence[0] = b;
  }
}

void CUTF8toShiftJIS::FinishSequence() {
  uint32_t value = m_sequence[0] & kValueMask[m_expected];
  // E3 81 82 runs 3, then 3 << 6 | 1 = 0xC1, then 0xC1 << 6 | 2 = 0x3042.
  for (int i = 1; i < m_expected; ++i) value = value << 6 | (m_sequence[i] & 0x3F);
  const bool overlong = value < kSmallestOfLength[m_expected];
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // Code page 932 has no character beyond U+FFFF, so those become "?" as well.
  Stage(overlong || surrogate || value > 0xFFFF ? u'?' : static_cast<char16_t>(value));
  m_expected = 0;
}

void CUTF8toShiftJIS::Stage(char16_t unit) {
  assert(m_stagedCount < kStagingRoom);
  m_staged[m_stagedCount++] = unit;
}

// FinishSequence never stages a surrogate, so a batch may end after any unit without splitting a
// pair. Convert flushes before returning, so only an unfinished sequence is carried between
// chunks.
void CUTF8toShiftJIS::FlushStaged() {
  if (m_stagedCount == 0) return;
  const std::string bytes = Utf16ToCp932(std::u16string_view(m_staged, m_stagedCount));
  m_out = std::copy(bytes.begin(), bytes.end(), m_out);
  m_stagedCount = 0;
}

}  // namespace taruvo
