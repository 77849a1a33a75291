// Quoted-printable and Q decoding.
#include "codec/QuotedPrintable.h"

#include <algorithm>

#include "codec/TransferWindows.h"

namespace taruvo {

// Decodes quoted-printable text and the Q encoding of header words, both resting on HexDigitValue,
// which gives -1 for a character that is no hex digit. QuotedPrintableDecoder keeps an open escape
// in its members, so Feed accepts pieces cut anywhere; the string and stream functions both drive
// it. DecodeQ sees its whole input at once and needs no such state.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void QuotedPrintableDecoder::Feed(std::string_view chunk, std::string* out) {
  for (const char c : chunk) {
    if (!m_inEscape) {
      if (c == '=') {
        m_inEscape = true;
        m_collected = 0;
      } else if (out != nullptr) {
        out->push_back(c);
      }
      continue;
    }
    // Blanks inside an escape are skipped, so '=' followed by spaces and CR LF is still a soft
    // break.
    if (c == ' ' || c == '\t') continue;
    if (m_collected == 0) {
      m_first = c;
      m_collected = 1;
      continue;
    }
    m_inEscape = false;
    if (m_first == '\r' && c == '\n') continue;  // soft line break
    const int high = HexDigitValue(m_first);
    const int low = HexDigitValue(c);
    if (high >= 0 && low >= 0) {
      if (out != nullptr) out->push_back(static_cast<char>(high * 16 + low));
      continue;
    }
    // The broken escape is kept as text and decoding goes on; nothing here sets m_ok back to true.
    m_ok = false;
    if (out != nullptr) {
      out->push_back('=');
      out->push_back(m_first);
      out->push_back(c);
    }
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
      // Also takes a '=' without two hex digits after it, which stays as it is.
      out.push_back(c);
    }
  }
  return out;
}

// The result is at most n bytes long, so out needs room for n; no terminator is written.
size_t DecodeQEncoding(uint8_t* out, const char* in, size_t n) {
  const std::string bytes = DecodeQ(std::string_view(in, n));
  std::copy(bytes.begin(), bytes.end(), out);
  return bytes.size();
}

bool QuotedPrintableDecodeStream(CXXFile& in, uint64_t endOffset, CXXFile* out) {
  QuotedPrintableDecoder decoder;
  std::string collected;
  ForEachWindow(in, endOffset, [&](std::string_view window) {
    // With a null out the input is still decoded, just to learn whether it is well formed.
    decoder.Feed(window, out != nullptr ? &collected : nullptr);
    WriteCollected(out, collected, false);
    return true;
  });
  WriteCollected(out, collected, true);
  return decoder.Ok();
}

}  // namespace taruvo
