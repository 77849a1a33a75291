// The converter to UTF-16: byte filters for the Japanese pages, our cp932
// table, ICU for the rest, UTF-16 by unit filters, NFC on request.
#include "codec/filter/CCharSetStringToWideCharFilter.h"

#include <algorithm>
#include <cstring>

#include "codec/charset/CharsetNames.h"
#include "codec/charset/JapaneseToUtf16.h"
#include "codec/charset/NormalizeText.h"
#include "codec/filter/CUnicodeFilter.h"
#include "foundation/text/TextConversion.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

constexpr int kCodePageUtf16Le = 1200;
constexpr int kCodePageUtf16Be = 1201;


// Where a block of cp932 bytes may be cut without splitting a character.
size_t Cp932CharacterEnd(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (IsCp932LeadByte(static_cast<unsigned char>(bytes[i]))) {
      if (i + 1 == bytes.size()) return i;
      i += 2;
    } else {
      ++i;
    }
  }
  return bytes.size();
}

}  // namespace

CCharSetStringToWideCharFilter::CCharSetStringToWideCharFilter(int codePage, bool checkBom, bool normalize)
    : m_requestedCodePage(codePage), m_effectiveCodePage(codePage), m_normalize(normalize) {
  m_checkBom = checkBom && (codePage == kCodePageUtf8 || codePage == kCodePageUtf16Le || codePage == kCodePageUtf16Be ||
                            codePage == kCodePageUtf16ByBom);
  switch (codePage) {
    case 50220: case 50221: case 50222: case kCodePageJisByEscapes:
      m_direct = std::make_unique<JisToUtf16Decoder>();
      m_effectiveCodePage = kCodePage932;
      break;
    case 51932:
      m_direct = std::make_unique<EucJpToUtf16Decoder>();
      m_effectiveCodePage = kCodePage932;
      break;
    case 51936:
      m_effectiveCodePage = 936;
      break;
    case kCodePageUtf16Le: case kCodePageUtf16Be: case kCodePageUtf16ByBom:
      m_utf16 = true;  // the unit filter comes with the first data
      break;
    default:
      break;
  }
  if (!m_utf16 && m_effectiveCodePage != kCodePage932) {
    m_icu = std::make_unique<IcuCodePageConverter>(m_effectiveCodePage);
    if (!m_icu->IsOpen()) {  // a page we cannot convert reads as the program's own
      m_icu.reset();
      m_effectiveCodePage = kCodePage932;
    }
  }
}

CCharSetStringToWideCharFilter::~CCharSetStringToWideCharFilter() = default;

void CCharSetStringToWideCharFilter::StartUtf16(bool bigEndian) {
  m_bigEndian = bigEndian;
  if (bigEndian) {
    m_filter = std::make_unique<CUnicodeChangeEndianFilter>();
  } else {
    m_filter = std::make_unique<CUnicodeFilter>();
  }
}

void CCharSetStringToWideCharFilter::CheckByteOrderMark(std::string_view& input) {
  const bool le = input.starts_with("\xFF\xFE");
  const bool be = input.starts_with("\xFE\xFF");
  switch (m_requestedCodePage) {
    case kCodePageUtf8:
      if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
      break;
    case kCodePageUtf16ByBom:
      StartUtf16(!le);  // no mark means big-endian
      if (le || be) input.remove_prefix(2);
      break;
    default:  // 1200 and 1201 keep their order whatever the mark says
      if (le || be) input.remove_prefix(2);
      break;
  }
}

std::u16string_view CCharSetStringToWideCharFilter::Convert(std::string_view input) {
  m_output.clear();
  if (m_checkBom) {
    // The mark is judged on its whole length, however the first bytes arrive.
    m_bomPrefix.append(input);
    if (m_bomPrefix.size() < MarkLength()) return {};
    TakeAfterMarkCheck();
    return Finish(m_output);
  }
  return Finish(Take(input));
}

size_t CCharSetStringToWideCharFilter::MarkLength() const { return m_requestedCodePage == kCodePageUtf8 ? 3 : 2; }

void CCharSetStringToWideCharFilter::TakeAfterMarkCheck() {
  const std::string prefix = std::move(m_bomPrefix);
  m_bomPrefix.clear();
  std::string_view rest = prefix;
  CheckByteOrderMark(rest);
  m_checkBom = false;
  // Only UTF-8 and UTF-16 check a mark, and they collect in m_output.
  Take(rest);
}

std::u16string_view CCharSetStringToWideCharFilter::Take(std::string_view input) {
  if (m_utf16 && !m_filter) StartUtf16(m_requestedCodePage == kCodePageUtf16Be);
  if (input.empty()) return {};
  if (m_direct) return TakeDirect(input);
  if (m_utf16) {
    TakeUtf16(m_filter->Convert(input));
  } else if (!m_icu) {
    return TakeShiftJis(input);
  } else {
    TakeBytes(input);
  }
  return m_output;
}

char16_t* CCharSetStringToWideCharFilter::ReserveUnits(size_t keep, size_t units) {
  if (m_unitsCapacity < units) {
    const size_t capacity = std::max(units, 2 * m_unitsCapacity);
    auto grown = std::make_unique_for_overwrite<char16_t[]>(capacity);  // written before it is read
    if (keep != 0) std::memcpy(grown.get(), m_units.get(), keep * sizeof(char16_t));
    m_units = std::move(grown);
    m_unitsCapacity = capacity;
  }
  return m_units.get();
}

std::u16string_view CCharSetStringToWideCharFilter::TakeDirect(std::string_view input) {
  // The unfinished line of the last call moves to the front (it is short);
  // the decoder writes the new text right after it.
  if (m_heldUnitsStart != 0) {
    std::memmove(m_units.get(), m_units.get() + m_heldUnitsStart, m_heldUnits * sizeof(char16_t));
    m_heldUnitsStart = 0;
  }
  char16_t* const begin = ReserveUnits(m_heldUnits, m_heldUnits + m_direct->MaxUnits(input.size()));
  const size_t total = static_cast<size_t>(m_direct->ConvertTo(input, begin + m_heldUnits) - begin);
  size_t cut = total;
  while (cut > m_heldUnits && begin[cut - 1] != u'\n' && begin[cut - 1] != u'\r') --cut;
  if (cut == m_heldUnits) {  // no line end in the new text
    if (total <= kHoldBackBytes) {
      m_heldUnits = total;
      return {};
    }
    cut = total;
  }
  m_heldUnitsStart = cut;
  m_heldUnits = total - cut;
  return {begin, cut};
}

std::u16string_view CCharSetStringToWideCharFilter::TakeShiftJis(std::string_view bytes) {
  const size_t lineEnd = bytes.find_last_of("\r\n");
  if (lineEnd == std::string_view::npos) {
    if (m_held.size() + bytes.size() <= kHoldBackBytes) {
      m_held.append(bytes);
      return {};
    }
    // A forced cut keeps a Shift_JIS lead byte with its trail byte.
    m_held.append(bytes);
    const size_t end = Cp932CharacterEnd(m_held);
    char16_t* const begin = ReserveUnits(0, end);
    const size_t units = static_cast<size_t>(Cp932ToUtf16(std::string_view(m_held).substr(0, end), begin) - begin);
    m_held.erase(0, end);
    return {begin, units};
  }
  // Neither CR nor LF is ever a trail byte, so the text converts in pieces
  // cut after a line end exactly as it would at once: the held line with the
  // first line of bytes, then the rest of bytes straight from the input.
  const size_t cut = lineEnd + 1;
  char16_t* const begin = ReserveUnits(0, m_held.size() + cut);
  char16_t* out = begin;
  size_t from = 0;
  if (!m_held.empty()) {
    from = bytes.find_first_of("\r\n") + 1;
    m_held.append(bytes.substr(0, from));
    out = Cp932ToUtf16(m_held, out);
  }
  out = Cp932ToUtf16(bytes.substr(from, cut - from), out);
  m_held.assign(bytes.substr(cut));
  return {begin, static_cast<size_t>(out - begin)};
}

void CCharSetStringToWideCharFilter::TakeUtf16(std::string_view units) {
  size_t cut = units.size();
  while (cut >= 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(units[cut - 2]) |
                                                static_cast<uint8_t>(units[cut - 1]) << 8);
    if (unit == u'\r' || unit == u'\n') break;
    cut -= 2;
  }
  if (cut < 2) {
    if (m_held.size() + units.size() <= kHoldBackUtf16Bytes) {
      m_held.append(units);
      return;
    }
    cut = units.size();
  }
  m_held.append(units.substr(0, cut));
  std::string rest(units.substr(cut));
  if (rest.empty() && m_held.size() >= 2) {
    // Never separate the two halves of a surrogate pair.
    const uint8_t high = static_cast<uint8_t>(m_held[m_held.size() - 1]);
    if (high >= 0xD8 && high <= 0xDB) {
      rest = m_held.substr(m_held.size() - 2);
      m_held.resize(m_held.size() - 2);
    }
  }
  DecodeUnits(m_held);
  m_held = std::move(rest);
}

void CCharSetStringToWideCharFilter::TakeBytes(std::string_view bytes) {
  const size_t lineEnd = bytes.find_last_of("\r\n");
  size_t cut = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
  if (cut == 0) {
    if (m_held.size() + bytes.size() <= kHoldBackBytes) {
      m_held.append(bytes);
      return;
    }
    cut = bytes.size();
  }
  m_held.append(bytes.substr(0, cut));
  std::string rest(bytes.substr(cut));
  DecodeBytes(m_held, false);
  m_held = std::move(rest);
}

void CCharSetStringToWideCharFilter::DecodeBytes(std::string_view bytes, bool last) {
  if (m_icu) {
    m_icu->Convert(bytes, last, m_output);
  } else {
    m_output += Cp932ToUtf16(bytes);
  }
}

void CCharSetStringToWideCharFilter::DecodeUnits(std::string_view units) {
  const size_t count = units.size() / 2;
  m_output.reserve(m_output.size() + count);
  for (size_t i = 0; i < count; ++i) {
    m_output.push_back(static_cast<char16_t>(static_cast<uint8_t>(units[2 * i]) |
                                             static_cast<uint8_t>(units[2 * i + 1]) << 8));
  }
}

std::u16string_view CCharSetStringToWideCharFilter::Finish(std::u16string_view text) {
  if (!m_normalize || IsNormalizedText(kNormalizationC, text)) return text;
  m_output = NormalizeText(kNormalizationC, text);
  return m_output;
}

std::u16string_view CCharSetStringToWideCharFilter::Flush() {
  m_output.clear();
  if (m_checkBom) TakeAfterMarkCheck();  // a text shorter than the mark
  if (m_utf16 && !m_filter) StartUtf16(m_requestedCodePage == kCodePageUtf16Be);
  if (m_direct) {
    if (m_heldUnits != 0) m_output.append(m_units.get() + m_heldUnitsStart, m_heldUnits);
    m_output.append(m_direct->Flush());
    m_heldUnitsStart = 0;
    m_heldUnits = 0;
  } else if (m_utf16) {
    DecodeUnits(m_held);
  } else {
    DecodeBytes(m_held, true);
  }
  m_held.clear();
  return Finish(m_output);
}

std::u16string CopyWideText(std::u16string_view units, bool lineBreaksToSpaces) {
  std::u16string text(units);
  for (char16_t& c : text) {
    if (c == u'\0' || (lineBreaksToSpaces && (c == u'\r' || c == u'\n'))) c = u' ';
  }
  return text;
}

namespace {

// Whether the code page reads every byte from 0x20 to 0x7E (and tab, CR
// and LF) as that ASCII character, whatever came before: the Japanese
// pages (escapes and shift states begin with other bytes), UTF-8, ASCII,
// ISO 8859 and the Windows single-byte pages. Not so EBCDIC, UTF-7 ("+")
// or HZ ("~"), which stay with the converter.
bool ReadsPrintableAsAscii(int codePage) {
  switch (codePage) {
    case kCodePageJisByEscapes: case kCodePage932: case 20127: case 20932: case 50220: case 50221: case 50222:
    case 51932: case kCodePageUtf8:
      return true;
    default:
      return (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28599) ||
             codePage == 28605;
  }
}

bool IsPrintableAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
  });
}

}  // namespace

std::u16string ConvertToUnicode(std::string_view bytes, int codePage, bool lineBreaksToSpaces, bool normalize) {
  // Header text is mostly plain ASCII between its encoded words: it reads
  // as itself (and is normalised) in these pages without a converter.
  if (ReadsPrintableAsAscii(codePage) && IsPrintableAscii(bytes)) {
    std::u16string text(bytes.begin(), bytes.end());
    if (lineBreaksToSpaces) std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    return text;
  }
  CCharSetStringToWideCharFilter filter(codePage, false, normalize);
  std::u16string text = CopyWideText(filter.Convert(bytes), lineBreaksToSpaces);
  text += CopyWideText(filter.Flush(), lineBreaksToSpaces);
  return text;
}

}  // namespace taruvo
