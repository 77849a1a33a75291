// Quoted-printable and Q decoding.
#include "codec/encoding/QuotedPrintable.h"

#include <algorithm>

#include "codec/region/TransferWindows.h"

namespace taruvo {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void QuotedPrintableDecoder::KeepMalformed(std::string* out) {
  m_ok = false;
  if (out != nullptr) {
    out->push_back('=');
    out->append(m_pending);
  }
  m_state = State::Text;
}

// Only a soft line break ("=", blanks, CR LF or LF) may skip blanks; any
// other sequence after "=" that is not two hex digits stays as written and
// the byte that broke it is read again as text (it may start an escape).
void QuotedPrintableDecoder::Feed(std::string_view chunk, std::string* out) {
  for (size_t i = 0; i < chunk.size();) {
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
          KeepMalformed(out);
          continue;
        }
        break;
      case State::OneDigit:
        if (HexDigitValue(c) < 0) {
          KeepMalformed(out);
          continue;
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
          KeepMalformed(out);
          continue;
        }
        break;
      case State::CarriageReturn:
        if (c != '\n') {
          KeepMalformed(out);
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
