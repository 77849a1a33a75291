// Table-driven cp932 conversion; the tables come from the generator script.
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "platform/text/AsciiWiden.h"
#include "platform/text/Cp932Table.h"

namespace taruvo {

// Converts between cp932 bytes and UTF-16 by table lookup, keeping no state between calls.
// Decoding hands ASCII runs to WidenAsciiRun and looks up the other bytes singly or as lead and
// trail pairs; encoding searches a table of units. A zero from the pair table or the search means
// there is no character, and the converters put a replacement in its place.
bool IsCp932LeadByte(unsigned char byte) { return cp932::kLeadByte[byte] != 0; }

bool IsCp932TrailByte(unsigned char byte) {
  return byte >= cp932::kTrailFirst && byte <= cp932::kTrailLast && byte != 0x7F;
}

char16_t Cp932SingleByteUnit(unsigned char byte) { return cp932::kSingleByte[byte]; }

// The lead byte picks a row and the trail byte a column counted from 0x40, so trail 0x40 is column
// 0 and 0xFC column 188. Both bytes must already have passed the range tests.
char16_t Cp932PairUnit(unsigned char lead, unsigned char trail) {
  assert(IsCp932LeadByte(lead) && IsCp932TrailByte(trail));
  const char16_t unit = cp932::kDoubleByte[cp932::kLeadRow[lead]][trail - cp932::kTrailFirst];
  return unit != 0 ? unit : kCp932DecodeReplacement;
}

std::u16string Cp932ToUtf16(std::string_view bytes) {
  // No byte yields more than one unit, so the byte count is enough room; the resize then trims
  // what pairs left over.
  std::u16string out(bytes.size(), u'\0');
  out.resize(static_cast<std::size_t>(Cp932ToUtf16(bytes, out.data()) - out.data()));
  return out;
}

char16_t* Cp932ToUtf16(std::string_view bytes, char16_t* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    // Below 0x80 every byte is its own unit.
    out = WidenAsciiRun(p, end, out);
    if (p == end) break;
    const unsigned char byte = *p;
    if (!IsCp932LeadByte(byte)) {
      *out++ = cp932::kSingleByte[byte];
      ++p;
      continue;
    }
    if (p + 1 == end) {
      *out++ = kCp932DecodeReplacement;
      break;
    }
    const unsigned char trail = p[1];
    if (!IsCp932TrailByte(trail)) {
      // The second byte is not part of the pair: it is read again on its own.
      *out++ = kCp932DecodeReplacement;
      ++p;
      continue;
    }
    const char16_t unit = cp932::kDoubleByte[cp932::kLeadRow[byte]][trail - cp932::kTrailFirst];
    *out++ = unit != 0 ? unit : kCp932DecodeReplacement;
    p += 2;
  }
  return out;
}

unsigned Cp932CodeOf(char16_t unit) {
  if (unit < 0x80) {
    return unit;
  }
  const cp932::EncodeEntry* first = cp932::kEncode;
  const cp932::EncodeEntry* last = cp932::kEncode + cp932::kEncodeCount;
  // The binary search needs kEncode in ascending order of unit.
  const cp932::EncodeEntry* it = std::lower_bound(
      first, last, unit, [](const cp932::EncodeEntry& e, char16_t u) { return e.unit < u; });
  return (it != last && it->unit == unit) ? it->code : 0;
}

std::string Utf16ToCp932(std::u16string_view text) {
  std::string out;
  // A unit takes two bytes at most, so the string never grows while it is filled.
  out.reserve(text.size() * 2);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // One character beyond the BMP: one replacement for the pair.
      out.push_back(kCp932EncodeReplacement);
      ++i;
      continue;
    }
    const unsigned code = Cp932CodeOf(unit);
    // Code 0 also belongs to U+0000, which must come out as a zero byte and not as "?".
    if (code == 0 && unit != 0) {
      out.push_back(kCp932EncodeReplacement);
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      // Lead byte first: U+3042 has code 0x82A0 and is written as 0x82, 0xA0.
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return out;
}

}  // namespace taruvo
