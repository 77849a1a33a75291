// The ISO-2022-JP decoder as a byte state machine.
#include "codec/CJIStoShiftJIS.h"

#include <cassert>

#include "codec/JisArithmetic.h"

namespace taruvo {
namespace {

// Decodes ISO-2022-JP byte by byte. Convert strips SO and SI, then passes each other byte to Take,
// which treats it by the current mode or, while an escape sequence is open, leaves it to
// TakeEscaped. Mode, open escape and half a pair are members and carry over between Convert calls
// until Reset.
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kShiftOut = 0x0E;
constexpr uint8_t kShiftIn = 0x0F;

}  // namespace

void CJIStoShiftJIS::Reset() {
  m_escape = Escape::None;
  m_mode = Mode::SingleByte;
  m_pending = 0;
  m_shiftOut = false;
}

std::string_view CJIStoShiftJIS::Convert(std::string_view input) {
  // Output runs ahead of input only by bytes held back from earlier calls: at most a pending first
  // byte and an open ESC $ or ESC (, three in all.
  const size_t bound = input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  for (const char c : input) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == kShiftOut) {
      m_shiftOut = true;
    } else if (b == kShiftIn) {
      m_shiftOut = false;
    } else {
      // Between SO and SI, 0x31 becomes the katakana byte 0xB1.
      out = Take(m_shiftOut ? static_cast<uint8_t>(b | 0x80) : b, out);
    }
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

char* CJIStoShiftJIS::TakeEscaped(uint8_t b, char* out) {
  switch (m_escape) {
    case Escape::AfterEsc:
      // A second ESC puts out the first and leaves the state alone, so ESC ESC $ B still switches
      // the mode.
      if (b == '$') {
        m_escape = Escape::AfterEscDollar;
      } else if (b == '(') {
        m_escape = Escape::AfterEscParen;
      } else if (b == kEsc) {
        *out++ = static_cast<char>(kEsc);
      } else {
        *out++ = static_cast<char>(kEsc);
        *out++ = static_cast<char>(b);
        m_escape = Escape::None;
      }
      return out;
    case Escape::AfterEscDollar:
      if (b == 0x40 || b == 0x42) {
        m_mode = Mode::TwoByte;
        m_pending = 0;
        m_escape = Escape::None;
        return out;
      }
      *out++ = static_cast<char>(kEsc);
      *out++ = '$';
      break;
    case Escape::AfterEscParen:
      if (b == 'B' || b == 'H' || b == 'J') {
        if (m_pending != 0) *out++ = '?';  // a two-byte character cut off
        m_pending = 0;
        m_mode = Mode::SingleByte;
        m_escape = Escape::None;
        return out;
      }
      if (b == 'I') {
        m_pending = 0;
        m_mode = Mode::Katakana;
        m_escape = Escape::None;
        return out;
      }
      *out++ = static_cast<char>(kEsc);
      *out++ = '(';
      break;
    case Escape::None:
      break;
  }
  // Reached when ESC $ or ESC ( turned out to be no known sequence and has been put out. The byte
  // that broke it may itself be an ESC that opens a new one; otherwise it follows as it is, even
  // in two-byte mode.
  if (b == kEsc) {
    m_escape = Escape::AfterEsc;
  } else {
    *out++ = static_cast<char>(b);
    m_escape = Escape::None;
  }
  return out;
}

char* CJIStoShiftJIS::Take(uint8_t b, char* out) {
  // An open escape comes before the mode; otherwise the "$B" of a sequence would be taken for a
  // pair in two-byte mode.
  if (m_escape != Escape::None) return TakeEscaped(b, out);
  if (b == kEsc) {
    m_escape = Escape::AfterEsc;
    return out;
  }
  switch (m_mode) {
    case Mode::TwoByte:
      // Every byte is half of a pair in this mode, control characters included.
      if (m_pending == 0) {
        m_pending = b;
      } else {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        JisToShiftJis(m_pending, b, s1, s2);
        *out++ = static_cast<char>(s1);
        *out++ = static_cast<char>(s2);
        m_pending = 0;
      }
      break;
    case Mode::Katakana:
      *out++ = static_cast<char>(b | 0x80);
      break;
    case Mode::SingleByte:
      *out++ = static_cast<char>(b);
      break;
  }
  return out;
}

}  // namespace taruvo
