// The one-pass Japanese decoders: the byte state machines the Shift_JIS
// filters use, with each Shift_JIS byte they give read at once as code page
// 932, and fast loops for the runs that make up nearly all real text
// (ASCII, JIS X 0208 pairs, half-width katakana).
#include "codec/charset/JapaneseToUtf16.h"

#include <cassert>

#include "codec/charset/JisArithmetic.h"
#include "platform/text/AsciiWiden.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

bool IsEucByte(uint8_t b) { return b >= 0xA1 && b != 0xFF; }
bool IsHalfWidthKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

}  // namespace

const JapaneseToUtf16Decoder::Table& JapaneseToUtf16Decoder::JisTable() {
  struct Holder {
    Table units;
  };
  static const Holder* const holder = [] {
    auto* t = new Holder;  // lives as long as the program
    for (uint8_t j1 = 0x21; j1 <= 0x7E; ++j1) {
      for (uint8_t j2 = 0x21; j2 <= 0x7E; ++j2) {
        uint8_t s1 = 0;
        uint8_t s2 = 0;
        JisToShiftJis(j1, j2, s1, s2);
        t->units[j1 - 0x21][j2 - 0x21] = Cp932PairUnit(s1, s2);
      }
    }
    return t;
  }();
  return holder->units;
}

char16_t* JapaneseToUtf16Decoder::Reserve(size_t units) {
  if (m_capacity < units) {
    const size_t capacity = (units + 4095) / 4096 * 4096;
    m_buffer.reset();
    m_buffer = std::make_unique_for_overwrite<char16_t[]>(capacity);
    m_capacity = capacity;
  }
  return m_buffer.get();
}

char16_t* JapaneseToUtf16Decoder::EmitByte(uint8_t b, char16_t* out) {
  if (m_lead != 0) {
    const uint8_t lead = m_lead;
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

std::u16string_view JapaneseToUtf16Decoder::Convert(std::string_view input) {
  char16_t* const begin = Reserve(MaxUnits(input.size()));
  return {begin, static_cast<size_t>(ConvertTo(input, begin) - begin)};
}

std::u16string_view JapaneseToUtf16Decoder::Flush() {
  char16_t* const begin = Reserve(1);
  if (m_lead == 0) return {};
  m_lead = 0;
  *begin = kCp932DecodeReplacement;
  return {begin, 1};
}

template <typename State, typename TakeRun>
char16_t* JapaneseToUtf16Decoder::ConvertRuns(State& state, const TakeRun& takeRun, std::string_view input,
                                              char16_t* out) {
  [[maybe_unused]] char16_t* const begin = out;
  const auto* p = reinterpret_cast<const uint8_t*>(input.data());
  const uint8_t* const end = p + input.size();
  while (p < end) {
    if (m_lead == 0 && state.AtRest()) {
      p = takeRun(p, end, out);
      if (p == end) break;
    }
    state.Feed(*p++, [this, &out](uint8_t s) { out = EmitByte(s, out); });
  }
  assert(static_cast<size_t>(out - begin) <= MaxUnits(input.size()));
  return out;
}

// ISO-2022-JP

// A byte writes at most three Shift_JIS bytes, and each gives at most one unit.
size_t JisToUtf16Decoder::MaxUnits(size_t bytes) const { return 3 * bytes + 2; }

char16_t* JisToUtf16Decoder::ConvertTo(std::string_view input, char16_t* out) {
  return ConvertRuns(
      m_state, [this](const uint8_t* p, const uint8_t* end, char16_t*& o) { return TakeRun(p, end, o); }, input,
      out);
}

const uint8_t* JisToUtf16Decoder::TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const {
  char16_t* o = out;
  switch (m_state.CurrentMode()) {
    case Iso2022JpState::Mode::SingleByte:
      while (p < end && *p < 0x80 && *p != Iso2022JpState::kEsc && (*p & 0xFE) != Iso2022JpState::kShiftOut) {
        *o++ = *p++;
      }
      break;
    case Iso2022JpState::Mode::TwoByte:
      while (end - p >= 2 && IsJisByte(p[0]) && IsJisByte(p[1])) {
        *o++ = JisUnit(p[0], p[1]);
        p += 2;
      }
      break;
    case Iso2022JpState::Mode::Katakana:
      while (p < end && static_cast<uint8_t>(*p - 0x21) < 0x3F) *o++ = static_cast<char16_t>(0xFF61 + (*p++ - 0x21));
      break;
  }
  out = o;
  return p;
}

// EUC-JP

// A byte writes at most two Shift_JIS bytes, and each gives at most one unit.
size_t EucJpToUtf16Decoder::MaxUnits(size_t bytes) const { return 2 * bytes + 2; }

char16_t* EucJpToUtf16Decoder::ConvertTo(std::string_view input, char16_t* out) {
  return ConvertRuns(
      m_state, [this](const uint8_t* p, const uint8_t* end, char16_t*& o) { return TakeRun(p, end, o); }, input,
      out);
}

const uint8_t* EucJpToUtf16Decoder::TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const {
  char16_t* o = out;
  while (p < end) {
    // Real text is runs of ASCII and runs of pairs; each gets its own loop,
    // so the branches inside a run are all taken the same way.
    o = WidenAsciiRun(p, end, o);
    while (end - p >= 2 && IsEucByte(p[0]) && IsEucByte(p[1])) {
      *o++ = JisUnit(p[0] & 0x7F, p[1] & 0x7F);
      p += 2;
    }
    if (p == end || *p < 0x80) continue;
    if (end - p >= 2 && p[0] == EucJpState::kSs2 && IsHalfWidthKana(p[1])) {
      *o++ = static_cast<char16_t>(0xFF61 + (p[1] - 0xA1));
      p += 2;
      continue;
    }
    break;  // anything else goes through the state machine
  }
  out = o;
  return p;
}

}  // namespace taruvo
