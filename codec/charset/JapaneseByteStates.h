// The byte state machines of ISO-2022-JP and EUC-JP, shared by the filters
// that write Shift_JIS and by the one-pass decoders to UTF-16. Each byte fed
// hands the Shift_JIS bytes it gives to an emitter (a callable taking one
// uint8_t), so both readings of malformed input are the same by construction.
#pragma once

#include <cstdint>

#include "codec/charset/JisArithmetic.h"

namespace taruvo {

// ISO-2022-JP with JIS X 0201 katakana by escape or by SO/SI. Unknown escape
// sequences and 8-bit bytes in single-byte mode pass through.
class Iso2022JpState {
 public:
  enum class Mode : uint8_t { SingleByte, TwoByte, Katakana };

  template <typename Emit>
  void Feed(uint8_t b, Emit&& emit) {
    if (b == kShiftOut) {
      m_shiftOut = true;
    } else if (b == kShiftIn) {
      m_shiftOut = false;
    } else {
      Take(m_shiftOut ? static_cast<uint8_t>(b | 0x80) : b, emit);
    }
  }
  void Reset() { *this = Iso2022JpState(); }

  // True when the next byte starts afresh in Mode(): no escape sequence, half
  // pair or SO under way.
  bool AtRest() const { return m_escape == Escape::None && !m_shiftOut && m_pending == 0; }
  Mode CurrentMode() const { return m_mode; }

  static constexpr uint8_t kEsc = 0x1B;
  static constexpr uint8_t kShiftOut = 0x0E;
  static constexpr uint8_t kShiftIn = 0x0F;

 private:
  enum class Escape : uint8_t { None, AfterEsc, AfterEscDollar, AfterEscParen };

  template <typename Emit>
  void Take(uint8_t b, Emit& emit) {
    if (m_escape != Escape::None) return TakeEscaped(b, emit);
    if (b == kEsc) {
      m_escape = Escape::AfterEsc;
      return;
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
          emit(s1);
          emit(s2);
          m_pending = 0;
        }
        break;
      case Mode::Katakana:
        emit(static_cast<uint8_t>(b | 0x80));
        break;
      case Mode::SingleByte:
        emit(b);
        break;
    }
  }

  template <typename Emit>
  void TakeEscaped(uint8_t b, Emit& emit) {
    switch (m_escape) {
      case Escape::AfterEsc:
        if (b == '$') {
          m_escape = Escape::AfterEscDollar;
        } else if (b == '(') {
          m_escape = Escape::AfterEscParen;
        } else if (b == kEsc) {
          emit(kEsc);
        } else {
          emit(kEsc);
          emit(b);
          m_escape = Escape::None;
        }
        return;
      case Escape::AfterEscDollar:
        if (b == 0x40 || b == 0x42) {
          Switch(Mode::TwoByte);
          return;
        }
        emit(kEsc);
        emit('$');
        break;
      case Escape::AfterEscParen:
        if (b == 'B' || b == 'H' || b == 'J') {
          if (m_pending != 0) emit('?');  // a two-byte character cut off
          Switch(Mode::SingleByte);
          return;
        }
        if (b == 'I') {
          Switch(Mode::Katakana);
          return;
        }
        emit(kEsc);
        emit('(');
        break;
      case Escape::None:
        break;
    }
    if (b == kEsc) {
      m_escape = Escape::AfterEsc;
    } else {
      emit(b);
      m_escape = Escape::None;
    }
  }

  void Switch(Mode mode) {
    m_mode = mode;
    m_pending = 0;
    m_escape = Escape::None;
  }

  Escape m_escape = Escape::None;
  Mode m_mode = Mode::SingleByte;
  uint8_t m_pending = 0;  // first byte of a two-byte character; 0 = none
  bool m_shiftOut = false;
};

// EUC-JP: half-width katakana (SS2) become single bytes; the three-byte JIS
// X 0212 characters (SS3) become the geta mark.
class EucJpState {
 public:
  template <typename Emit>
  void Feed(uint8_t b, Emit&& emit) {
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
          emit(b);
        }
        break;
      case State::AfterLead: {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        JisToShiftJis(m_lead & 0x7F, b & 0x7F, s1, s2);
        emit(s1);
        emit(s2);
        m_state = State::None;
        break;
      }
      case State::AfterSs2:
        emit(b);
        m_state = State::None;
        break;
      case State::AfterSs3:
        m_state = State::AfterSs3Byte;
        break;
      case State::AfterSs3Byte:
        emit(uint8_t{0x81});  // the geta mark
        emit(uint8_t{0xAC});
        m_state = State::None;
        break;
    }
  }
  void Reset() { *this = EucJpState(); }
  // True when the next byte starts a character.
  bool AtRest() const { return m_state == State::None; }

  static constexpr uint8_t kSs2 = 0x8E;
  static constexpr uint8_t kSs3 = 0x8F;

 private:
  enum class State : uint8_t { None, AfterLead, AfterSs2, AfterSs3, AfterSs3Byte };

  State m_state = State::None;
  uint8_t m_lead = 0;
};

}  // namespace taruvo
