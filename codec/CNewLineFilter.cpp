// The newline rule for bytes and for UTF-16 units.
#include "codec/CNewLineFilter.h"

#include <cassert>

namespace taruvo {
namespace {

// Turns CR, LF and CR LF into CR LF, for single bytes and for 16-bit units stored low byte first.
// A CR is written as a whole line end at once, and m_afterCr then swallows an LF that follows
// directly, even in the next Convert call. The unit filter also carries half a unit between calls.
void WriteUnit(char16_t unit, char*& cursor) {
  *cursor++ = static_cast<char>(unit & 0xFF);
  *cursor++ = static_cast<char>(unit >> 8);
}

}  // namespace

std::string_view CNewLineFilter::Convert(std::string_view input) {
  const size_t bound = 2 * input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  for (const char c : input) {
    if (c == '\n' && m_afterCr) {
      m_afterCr = false;
      continue;
    }
    if (c == '\r' || c == '\n') {
      *out++ = '\r';
      *out++ = '\n';
      // Only a CR arms the flag: "\n\n" stays two line ends, and "\r\r\n" gives two as well.
      m_afterCr = c == '\r';
    } else {
      *out++ = c;
      m_afterCr = false;
    }
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

void CNewLineFilterUnicode::Reset() {
  m_afterCr = false;
  m_hasOddByte = false;
}

void CNewLineFilterUnicode::PutUnit(char16_t unit, char*& cursor) {
  if (unit == m_lf && m_afterCr) {
    m_afterCr = false;
    return;
  }
  if (unit == m_cr || unit == m_lf) {
    WriteUnit(m_cr, cursor);
    WriteUnit(m_lf, cursor);
    m_afterCr = unit == m_cr;
  } else {
    WriteUnit(unit, cursor);
    m_afterCr = false;
  }
}

std::string_view CNewLineFilterUnicode::Convert(std::string_view input) {
  // Each unit can become two, so n bytes plus a carried one give at most 2n + 2 bytes.
  const size_t bound = 2 * input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
  size_t i = 0;
  // An empty input must leave the held byte for a later call, as there is no second half yet.
  if (m_hasOddByte && !input.empty()) {
    PutUnit(static_cast<char16_t>(m_oddByte | byteAt(0) << 8), out);
    m_hasOddByte = false;
    i = 1;
  }
  for (; i + 1 < input.size(); i += 2) PutUnit(static_cast<char16_t>(byteAt(i) | byteAt(i + 1) << 8), out);
  // A lone last byte waits for its other half.
  if (i < input.size()) {
    m_oddByte = byteAt(i);
    m_hasOddByte = true;
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

// Goes through bytes to share the filter and its CR state between calls. The filter must hold no
// odd byte on entry, or the units would be put together one byte off.
std::u16string ConvertUnitsToCrLf(CNewLineFilterUnicode& filter, std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  const std::string_view out = filter.Convert(bytes);
  std::u16string units(out.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(out[2 * i]) | (static_cast<uint8_t>(out[2 * i + 1]) << 8));
  }
  return units;
}

}  // namespace taruvo
