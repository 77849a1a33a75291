// The one-pass Japanese decoders: the byte state machines of the Shift_JIS
// filters, with each Shift_JIS byte they would write read at once as code
// page 932, and fast loops for the runs that make up nearly all real text
// (ASCII, JIS X 0208 pairs, half-width katakana).
#include "codec/JapaneseToUtf16.h"

#include <cassert>

#include "codec/JisArithmetic.h"
#include "platform/Cp932.h"

namespace taruvo {
namespace {

// Turns ISO-2022-JP and EUC-JP bytes straight into UTF-16. Convert reserves room for the worst
// case, lets TakeRun copy an easy stretch while no state is open, and gives the byte that stopped
// the run to Take, which moves the state machine on. Take passes Shift_JIS bytes to EmitByte,
// which holds a lead byte in m_lead until its trail comes. That state outlives the call, so a
// character may be split between two inputs, and Flush settles a lead left at the end. The
// returned views point into m_buffer, which a later Convert or Flush may overwrite or replace.
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kShiftOut = 0x0E;
constexpr uint8_t kShiftIn = 0x0F;
constexpr uint8_t kSs2 = 0x8E;
constexpr uint8_t kSs3 = 0x8F;

// Masked with 0x7F, the bytes 0xA1 to 0xFE give 0x21 to 0x7E, the range JisTable fills. 0xFF would
// give 0x7F, so it is left to the slow path.
bool IsEucByte(uint8_t b) { return b >= 0xA1 && b != 0xFF; }
bool IsHalfWidthKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

}  // namespace

const JapaneseToUtf16Decoder::Table& JapaneseToUtf16Decoder::JisTable() {
  struct Holder {
    Table units;
  };
  // A function-local static is initialised once even if several threads arrive together;
  // afterwards the table is only read.
  static const Holder* const holder = [] {
    auto* t = new Holder;  // lives as long as the program
    for (uint8_t j1 = 0x21; j1 <= 0x7E; ++j1) {
      for (uint8_t j2 = 0x21; j2 <= 0x7E; ++j2) {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        JisToShiftJis(j1, j2, s1, s2);
        // Both indices count from 0x21, so the pair 0x30 0x21 is stored at [15][0].
        t->units[j1 - 0x21][j2 - 0x21] = Cp932PairUnit(s1, s2);
      }
    }
    return t;
  }();
  return holder->units;
}

// Grows the buffer in steps of 4096 units, so a request for 5000 gives 8192, and keeps it for
// later calls. Old contents are not carried over and the new units are uninitialised.
char16_t* JapaneseToUtf16Decoder::Reserve(size_t units) {
  if (m_capacity < units) {
    const size_t capacity = (units + 4095) / 4096 * 4096;
    // Released before the new allocation, so the two buffers are not held at the same time.
    m_buffer.reset();
    m_buffer = std::make_unique_for_overwrite<char16_t[]>(capacity);
    m_capacity = capacity;
  }
  return m_buffer.get();
}

// Writes zero, one or two units. Two come out when a held lead is followed by a byte that cannot
// be its trail: 0x88 and then a line feed give the replacement and the line feed.
char16_t* JapaneseToUtf16Decoder::EmitByte(uint8_t b, char16_t* out) {
  if (m_lead != 0) {
    const uint8_t lead = m_lead;
    // Cleared before b is examined, because b may itself be a lead byte and take the place.
    m_lead = 0;
    if (IsCp932TrailByte(b)) {
      *out++ = Cp932PairUnit(lead, b);
      return out;
    }
    *out++ = kCp932DecodeReplacement;  // and b is read on its own
  }
  if (IsCp932LeadByte(b)) {
    m_lead = b;
  } else {
    *out++ = Cp932SingleByteUnit(b);
  }
  return out;
}

char16_t* JapaneseToUtf16Decoder::EmitPair(uint8_t s1, uint8_t s2, char16_t* out) {
  return EmitByte(s2, EmitByte(s1, out));
}

std::u16string_view JapaneseToUtf16Decoder::Flush() {
  // Reserved before the test, so there is room even if nothing was converted earlier.
  char16_t* const begin = Reserve(1);
  if (m_lead == 0) return {};
  m_lead = 0;
  *begin = kCp932DecodeReplacement;
  return {begin, 1};
}

// ISO-2022-JP

std::u16string_view JisToUtf16Decoder::Convert(std::string_view input) {
  // A byte writes at most three Shift_JIS bytes, and each gives at most one unit.
  const size_t bound = 3 * input.size() + 2;
  // The dearest byte is one that breaks off ESC $ or ESC (, since the two held bytes go out with
  // it. The spare units cover the replacement for a lead kept from the previous call.
  char16_t* const begin = Reserve(bound);
  char16_t* out = begin;
  const auto* p = reinterpret_cast<const uint8_t*>(input.data());
  const uint8_t* const end = p + input.size();
  while (p < end) {
    // TakeRun writes units without going through EmitByte, so it may start only when no lead, half
    // pair, escape or shift is open; otherwise the open item would lose its second half.
    if (m_escape == Escape::None && !m_shiftOut && m_lead == 0 && m_pending == 0) {
      p = TakeRun(p, end, out);
      if (p == end) break;
    }
    const uint8_t b = *p++;
    // The shift codes are taken before any escape or pair state sees them, and write nothing.
    if (b == kShiftOut) {
      m_shiftOut = true;
    } else if (b == kShiftIn) {
      m_shiftOut = false;
    } else {
      out = Take(m_shiftOut ? static_cast<uint8_t>(b | 0x80) : b, out);
    }
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

// Stops in front of the first byte it cannot take without state, perhaps at once; Convert then
// passes that byte on, so the loop still advances. The test with 0xFE rejects 0x0E and 0x0F
// together. In katakana mode 0x21 to 0x5F become U+FF61 to U+FF9F.
const uint8_t* JisToUtf16Decoder::TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const {
  char16_t* o = out;
  if (m_mode == Mode::SingleByte) {
    while (p < end && *p < 0x80 && *p != kEsc && (*p & 0xFE) != kShiftOut) *o++ = *p++;
  } else if (m_mode == Mode::TwoByte) {
    // A single byte left at the end of the input is not taken here; Take keeps it in m_pending for
    // the next call.
    while (end - p >= 2 && IsJisByte(p[0]) && IsJisByte(p[1])) {
      *o++ = JisUnit(p[0], p[1]);
      p += 2;
    }
  } else {
    while (p < end && static_cast<uint8_t>(*p - 0x21) < 0x3F) *o++ = static_cast<char16_t>(0xFF61 + (*p++ - 0x21));
  }
  out = o;
  return p;
}

// An escape that turns out to be none is given back as plain bytes: ESC $ X writes ESC, '$' and X.
char16_t* JisToUtf16Decoder::TakeEscaped(uint8_t b, char16_t* out) {
  switch (m_escape) {
    case Escape::AfterEsc:
      if (b == '$') {
        m_escape = Escape::AfterEscDollar;
      } else if (b == '(') {
        m_escape = Escape::AfterEscParen;
      } else if (b == kEsc) {
        // The first ESC goes out and the second stays open, so ESC ESC $ B still changes the mode.
        out = EmitByte(kEsc, out);
      } else {
        out = EmitPair(kEsc, b, out);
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
      out = EmitPair(kEsc, '$', out);
      break;
    case Escape::AfterEscParen:
      if (b == 'B' || b == 'H' || b == 'J') {
        if (m_pending != 0) out = EmitByte('?', out);  // a two-byte character cut off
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
      out = EmitPair(kEsc, '(', out);
      break;
    case Escape::None:
      break;
  }
  // Reached after a broken ESC $ or ESC (, with b not yet handled; it may begin the next escape.
  if (b == kEsc) {
    m_escape = Escape::AfterEsc;
  } else {
    out = EmitByte(b, out);
    m_escape = Escape::None;
  }
  return out;
}

char16_t* JisToUtf16Decoder::Take(uint8_t b, char16_t* out) {
  if (m_escape != Escape::None) return TakeEscaped(b, out);
  // Tested ahead of the mode, so an escape is obeyed even between the two halves of a pair.
  if (b == kEsc) {
    m_escape = Escape::AfterEsc;
    return out;
  }
  switch (m_mode) {
    case Mode::TwoByte:
      // Every byte is half of a pair in this mode, control characters included.
      if (m_pending == 0) {
        // Zero means an empty slot, so a NUL in first position leaves nothing pending.
        m_pending = b;
      } else {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        JisToShiftJis(m_pending, b, s1, s2);
        out = EmitPair(s1, s2, out);
        m_pending = 0;
      }
      return out;
    case Mode::Katakana:
      // The seven-bit code gains its high bit to become the Shift_JIS byte: 0x31 gives 0xB1.
      return EmitByte(static_cast<uint8_t>(b | 0x80), out);
    case Mode::SingleByte:
      return EmitByte(b, out);
  }
  return out;
}

// EUC-JP

std::u16string_view EucJpToUtf16Decoder::Convert(std::string_view input) {
  // A byte writes at most two Shift_JIS bytes, and each gives at most one unit.
  const size_t bound = 2 * input.size() + 2;
  char16_t* const begin = Reserve(bound);
  char16_t* out = begin;
  const auto* p = reinterpret_cast<const uint8_t*>(input.data());
  const uint8_t* const end = p + input.size();
  while (p < end) {
    if (m_state == State::None && m_lead == 0) {
      p = TakeRun(p, end, out);
      if (p == end) break;
    }
    out = Take(*p++, out);
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

// Takes ASCII, two-byte characters and SS2 katakana in one loop; 0x8E 0xB1 gives U+FF71. A high
// byte without a partner in this input is left for Take to remember.
const uint8_t* EucJpToUtf16Decoder::TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const {
  char16_t* o = out;
  while (p < end) {
    const uint8_t b = *p;
    if (b < 0x80) {
      *o++ = b;
      ++p;
      continue;
    }
    if (end - p < 2) break;
    const uint8_t c = p[1];
    if (IsEucByte(b) && IsEucByte(c)) {
      *o++ = JisUnit(b & 0x7F, c & 0x7F);
    } else if (b == kSs2 && IsHalfWidthKana(c)) {
      *o++ = static_cast<char16_t>(0xFF61 + (c - 0xA1));
    } else {
      break;
    }
    p += 2;
  }
  out = o;
  return p;
}

char16_t* EucJpToUtf16Decoder::Take(uint8_t b, char16_t* out) {
  switch (m_state) {
    case State::None:
      if (b == kSs2) {
        m_state = State::AfterSs2;
      } else if (b == kSs3) {
        m_state = State::AfterSs3;
      } else if (b >= 0x80) {
        m_eucLead = b;
        m_state = State::AfterLead;
      } else {
        out = EmitByte(b, out);
      }
      return out;
    case State::AfterLead: {
      uint8_t s1 = 0;
      uint8_t s2 = 0;
      // Dropping the high bits gives the JIS pair, so 0xB0 0xA1 is converted as 0x30 0x21.
      JisToShiftJis(m_eucLead & 0x7F, b & 0x7F, s1, s2);
      m_state = State::None;
      return EmitPair(s1, s2, out);
    }
    case State::AfterSs2:
      m_state = State::None;
      // Half-width katakana has the same byte value in Shift_JIS, so only the SS2 prefix is
      // dropped.
      return EmitByte(b, out);
    // The two bytes after SS3 are consumed unread, and one geta mark stands for the whole
    // character.
    case State::AfterSs3:
      m_state = State::AfterSs3Byte;
      return out;
    case State::AfterSs3Byte:
      m_state = State::None;
      return EmitPair(0x81, 0xAC, out);  // the geta mark
  }
  return out;
}

}  // namespace taruvo
