// Quoted-printable and Q decoding.
#include "codec/encoding/QuotedPrintable.h"

#include <algorithm>
#include <cstring>

#include "codec/region/TransferWindows.h"

namespace taruvo {

namespace {

// The value of each byte as a hexadecimal digit, or -1: one look-up per
// digit of an escape.
struct HexDigitTable {
  int8_t value[256];
  constexpr HexDigitTable() : value() {
    for (int8_t& v : value) v = -1;
    for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) {
      value['A' + c] = static_cast<int8_t>(10 + c);
      value['a' + c] = static_cast<int8_t>(10 + c);
    }
  }
};
constexpr HexDigitTable kHexDigits;

}  // namespace

int HexDigitValue(char c) { return kHexDigits.value[static_cast<uint8_t>(c)]; }

void QuotedPrintableDecoder::KeepMalformed(std::string* out) {
  m_ok = false;
  if (out != nullptr) {
    out->push_back('=');
    out->append(m_pending);
  }
  m_state = State::Text;
}

// What followed the "=" is no soft break: c is the escape's second byte when
// one byte came before it (taken, true); otherwise it lies past the escape
// and is read again (false).
bool QuotedPrintableDecoder::EndMalformed(char c, std::string* out) {
  const bool second = m_pending.size() == 1;
  if (second) m_pending.push_back(c);
  KeepMalformed(out);
  return second;
}

// Runs of text up to the next "=" in one piece, and the escapes whose bytes
// all lie in the chunk ("=XX", "=" CR LF, "=" LF) at once, written through a
// pointer into room for the rest of the chunk (decoding never writes more
// than it reads); stops at the chunk's end or at an "=" that the states
// must take byte by byte.
size_t QuotedPrintableDecoder::DecodeTextAtOnce(std::string_view chunk, size_t i, std::string* out) {
  const size_t size = chunk.size();
  if (out == nullptr) m_discarded.clear();
  std::string& target = out != nullptr ? *out : m_discarded;
  const size_t base = target.size();
  target.resize(base + (size - i));
  char* const begin = target.data() + base;
  char* o = begin;
  while (i < size) {
    if (chunk[i] != '=') {
      const char* const from = chunk.data() + i;
      const auto* equals = static_cast<const char*>(std::memchr(from, '=', size - i));
      const size_t run = equals != nullptr ? static_cast<size_t>(equals - from) : size - i;
      std::memcpy(o, from, run);
      o += run;
      i += run;
      continue;
    }
    if (i + 2 < size) {
      const int high = HexDigitValue(chunk[i + 1]);
      const int low = HexDigitValue(chunk[i + 2]);
      if (high >= 0 && low >= 0) {
        *o++ = static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
      if (chunk[i + 1] == '\r' && chunk[i + 2] == '\n') {
        i += 3;  // soft line break
        continue;
      }
    }
    if (i + 1 < size && chunk[i + 1] == '\n') {
      i += 2;  // soft line break with a bare LF
      continue;
    }
    break;
  }
  target.resize(base + static_cast<size_t>(o - begin));
  return i;
}

// Only a soft line break ("=", blanks, CR LF or LF) may skip blanks; an
// escape is otherwise the two bytes after "=" as they stand (a blank is one
// of them), and when they are not two hex digits the three bytes stay as
// written and decoding goes on after them (so "==41" stays "==41").
void QuotedPrintableDecoder::Feed(std::string_view chunk, std::string* out) {
  const size_t size = chunk.size();
  for (size_t i = 0; i < size;) {
    if (m_state == State::Text) {
      i = DecodeTextAtOnce(chunk, i, out);
      if (i == size) break;
    }
    const char c = chunk[i];
    const bool blank = c == ' ' || c == '\t';
    switch (m_state) {
      case State::Text:
        if (c == '=') {
          m_state = State::AfterEquals;
          m_pending.clear();
        } else if (out != nullptr) {
          out->push_back(c);
        }
        break;
      case State::AfterEquals:
        if (HexDigitValue(c) >= 0) {
          m_pending.push_back(c);
          m_state = State::OneDigit;
        } else if (blank || c == '\r') {
          m_pending.push_back(c);
          m_state = blank ? State::Blanks : State::CarriageReturn;
        } else if (c == '\n') {
          m_state = State::Text;  // soft line break with a bare LF
        } else {
          m_pending.push_back(c);
          m_state = State::SecondByte;
        }
        break;
      case State::SecondByte:
        m_pending.push_back(c);
        KeepMalformed(out);
        break;
      case State::OneDigit:
        if (HexDigitValue(c) < 0) {
          m_pending.push_back(c);
          KeepMalformed(out);
          break;
        }
        if (out != nullptr) out->push_back(static_cast<char>(HexDigitValue(m_pending[0]) * 16 + HexDigitValue(c)));
        m_state = State::Text;
        break;
      case State::Blanks:
        if (blank || c == '\r') {
          m_pending.push_back(c);
          if (c == '\r') m_state = State::CarriageReturn;
        } else if (c == '\n') {
          m_state = State::Text;
        } else {
          if (EndMalformed(c, out)) break;
          continue;
        }
        break;
      case State::CarriageReturn:
        if (c != '\n') {
          if (EndMalformed(c, out)) break;
          continue;
        }
        m_state = State::Text;  // soft line break
        break;
    }
    ++i;
  }
}

std::string QuotedPrintableDecode(std::string_view in, bool* ok) {
  std::string out;
  out.reserve(in.size());
  QuotedPrintableDecoder decoder;
  decoder.Feed(in, &out);
  if (ok != nullptr) *ok = decoder.Ok();
  return out;
}

std::string DecodeQ(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '_') {
      out.push_back(' ');
    } else if (c == '=' && i + 2 < in.size() && HexDigitValue(in[i + 1]) >= 0 &&
               HexDigitValue(in[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigitValue(in[i + 1]) * 16 + HexDigitValue(in[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

size_t DecodeQEncoding(uint8_t* out, const char* in, size_t n) {
  const std::string bytes = DecodeQ(std::string_view(in, n));
  std::copy(bytes.begin(), bytes.end(), out);
  return bytes.size();
}

bool QuotedPrintableDecodeStream(CXXFile& in, uint64_t endOffset, CXXFile* out) {
  QuotedPrintableDecoder decoder;
  std::string collected;
  ForEachWindow(in, endOffset, [&](std::string_view window) {
    decoder.Feed(window, out != nullptr ? &collected : nullptr);
    WriteCollected(out, collected, false);
    return true;
  });
  WriteCollected(out, collected, true);
  return decoder.Ok();
}

}  // namespace taruvo
