// Decoding raw header lines for reading: one code page for the whole header.
#include "codec/header/HeaderViewerText.h"

#include "codec/charset/CharsetNames.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/RawHeaderText.h"

namespace taruvo {

namespace {

// Turns raw header lines into the text of the header viewer. HeaderViewerText asks
// HeaderViewerCodePage once for the code page of the whole header, then decodes each line, escapes
// its control characters and adds a line end. DecodeViewerLine spares plain ASCII lines the
// converter when the code page leaves ASCII unchanged.
constexpr int kViewerUtf8CodePage = 65001;

bool IsViewerHiddenControl(char16_t c) { return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F); }

// Code pages in which every ASCII byte but ESC stands for itself.
bool ViewerKeepsAscii(int codePage) {
  return codePage == kCodePageJisByEscapes || codePage == kViewerUtf8CodePage || IsJapaneseCodePage(codePage);
}

// Most header lines are plain ASCII: they need no converter of their own.
bool IsViewerPlainAscii(std::string_view line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\x1b') return false;
  }
  return true;
}

std::u16string DecodeViewerLine(std::string_view line, int codePage) {
  if (!ViewerKeepsAscii(codePage) || !IsViewerPlainAscii(line)) return ConvertToUnicode(line, codePage, false, false);
  // The text starts out as blanks and NUL bytes are not copied over them, so a NUL shows as a
  // blank.
  std::u16string text(line.size(), u' ');
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\0') text[i] = static_cast<char16_t>(line[i]);
  }
  return text;
}

}  // namespace

int HeaderViewerCodePage(const HeaderLines& lines) {
  CMailHeaderInfo header;
  (void)header.Parse(lines, HeaderFieldMask::kCharset, kCodePageJisByEscapes);
  if (header.charset.empty()) return kCodePageJisByEscapes;
  const int codePage = CharsetNameToCodePage(header.charset);
  // A charset name the table does not know is treated like a missing one.
  return codePage > 0 ? codePage : kCodePageJisByEscapes;
}

std::u16string EscapeControlCharacters(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (!IsViewerHiddenControl(c)) {
      out += c;
      continue;
    }
    // Two hex digits are enough because no hidden control lies above 0x9F; ESC (0x1B) becomes
    // "\x1B".
    out += u"\\x";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
  }
  return out;
}

std::u16string HeaderViewerText(const HeaderLines& lines) {
  const int codePage = HeaderViewerCodePage(lines);
  // This is also false when the header names a charset that is unknown or maps to the default, so
  // the UTF-8 test below applies then too.
  const bool named = codePage != kCodePageJisByEscapes;
  std::u16string text;
  for (const std::string& line : lines) {
    const int lineCodePage = !named && IsEightBitUtf8(line) ? kViewerUtf8CodePage : codePage;
    text += EscapeControlCharacters(DecodeViewerLine(line, lineCodePage));
    // Added after the escaping, which would otherwise turn this CR LF into visible text as it does
    // with one inside a line.
    text += u"\r\n";
  }
  return text;
}

}  // namespace taruvo
