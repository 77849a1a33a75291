// The EUC-JP decoder as a byte state machine.
#include "codec/CEUCtoShiftJIS.h"

#include <cassert>

#include "codec/JisArithmetic.h"

namespace taruvo {
namespace {

// Decodes EUC-JP one byte at a time. The state and the lead byte are members, so a character split
// between two Convert calls is finished in a later one. Call Reset before unrelated text, or its
// first byte is taken as the rest of the old character.
constexpr uint8_t kSs2 = 0x8E;
constexpr uint8_t kSs3 = 0x8F;
constexpr char kGeta[] = "\x81\xAC";

}  // namespace

void CEUCtoShiftJIS::Reset() {
  m_state = State::None;
  m_lead = 0;
}

std::string_view CEUCtoShiftJIS::Convert(std::string_view input) {
  // Output can exceed input by one byte at most: a lead byte kept from the last call and one new
  // byte give two.
  const size_t bound = input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  for (const char c : input) {
    const uint8_t b = static_cast<uint8_t>(c);
    switch (m_state) {
      case State::None:
        if (b == kSs2) {
          m_state = State::AfterSs2;
        } else if (b == kSs3) {
          m_state = State::AfterSs3;
        } else if (b >= 0x80) {
          m_lead = b;
          m_state = State::AfterLead;
        } else {
          *out++ = c;
        }
        break;
      case State::AfterLead: {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        // The pair 0xA4 0xA2 goes in as seven-bit 0x24 0x22.
        JisToShiftJis(m_lead & 0x7F, b & 0x7F, s1, s2);
        *out++ = static_cast<char>(s1);
        *out++ = static_cast<char>(s2);
        m_state = State::None;
        break;
      }
      case State::AfterSs2:
        *out++ = c;
        m_state = State::None;
        break;
      case State::AfterSs3:
        // Neither byte after SS3 is kept; the second one puts out the mark.
        m_state = State::AfterSs3Byte;
        break;
      case State::AfterSs3Byte:
        *out++ = kGeta[0];
        *out++ = kGeta[1];
        m_state = State::None;
        break;
    }
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

}  // namespace taruvo
