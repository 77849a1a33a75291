// Encoded-word parsing and header-value decoding.
#include "codec/header/EncodedWord.h"

#include "codec/charset/CharsetNames.h"
#include "codec/encoding/Base64.h"
#include "codec/encoding/QuotedPrintable.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/header/RawHeaderText.h"
#include "foundation/text/TextConversion.h"

namespace taruvo {
namespace {

// Splits header text into plain runs and encoded words and converts each to UTF-16.
// DecodeHeaderText walks the value from one "=" to the next and lets ParseEncodedWord decide
// whether a word starts there. Decoded bytes wait in PendingWords until plain text, another code
// page or the end of the value forces them out, so the output keeps the order of the input.
constexpr int kUsAscii = 20127;

bool IsLinearWhiteSpace(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The text up to the next "?" (consumed), or nothing when there is none.
std::optional<std::string_view> TakeUpToQuestionMark(std::string_view& rest) {
  const size_t at = rest.find('?');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view part = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return part;
}

// Decoded bytes of adjacent words in one charset, converted together.
class PendingWords {
 public:
  PendingWords(std::u16string& out, bool lineBreaksToSpaces) : m_out(out), m_lineBreaksToSpaces(lineBreaksToSpaces) {}

  bool Active() const { return m_active; }

  void Add(int codePage, std::string_view bytes) {
    // Bytes gathered so far belong to the old code page and must be converted before the new one
    // replaces it.
    if (m_active && codePage != m_codePage) Flush();
    m_active = true;
    m_codePage = codePage;
    m_bytes.append(bytes);
  }

  void Flush() {
    if (!m_active) return;
    m_out += ConvertToUnicode(m_bytes, m_codePage, m_lineBreaksToSpaces, true);
    m_bytes.clear();
    m_active = false;
  }

 private:
  std::u16string& m_out;
  bool m_lineBreaksToSpaces;
  bool m_active = false;
  int m_codePage = 0;
  std::string m_bytes;
};

}  // namespace

std::optional<EncodedWordParts> ParseEncodedWord(std::string_view text) {
  if (text.substr(0, 2) != "=?") return std::nullopt;
  std::string_view rest = text.substr(2);
  const auto charset = TakeUpToQuestionMark(rest);
  if (!charset) return std::nullopt;
  const auto encoding = TakeUpToQuestionMark(rest);
  if (!encoding) return std::nullopt;
  const auto encoded = TakeUpToQuestionMark(rest);
  // The third question mark must be followed at once by "=", or the text is no encoded word.
  if (!encoded || rest.substr(0, 1) != "=") return std::nullopt;
  EncodedWordParts parts;
  if (*encoding == "B" || *encoding == "b") {
    parts.bytes = Base64Decode(*encoded);
  } else if (*encoding == "Q" || *encoding == "q") {
    parts.bytes = DecodeQ(*encoded);
  } else {
    return std::nullopt;
  }
  // RFC 2231 lets a charset carry a language ("UTF-8*ja"); only the
  // charset names the conversion.
  parts.charset = charset->substr(0, charset->find('*'));
  // rest still begins with the closing "=", which the + 1 counts in. For "=?utf-8?Q?a?=" that is
  // 13 - 1 + 1 = 13.
  parts.length = text.size() - rest.size() + 1;
  return parts;
}

std::optional<size_t> DecodeEncodedWord(std::string_view text, std::u16string& result, bool lineBreaksToSpaces) {
  const std::optional<EncodedWordParts> word = ParseEncodedWord(text);
  if (!word) return std::nullopt;
  result = ConvertToUnicode(word->bytes, CharsetNameToCodePage(word->charset), lineBreaksToSpaces, true);
  return word->length;
}

std::u16string DecodeHeaderText(std::string_view value, int defaultCodePage, bool lineBreaksToSpaces) {
  if (defaultCodePage == kCodePageUtf16ByBom || defaultCodePage == 1200 || defaultCodePage == 1201) {
    defaultCodePage = kUsAscii;
  }
  // Raw bytes that form valid UTF-8 are UTF-8 (RFC 6532) whatever the body
  // is labelled: text in the legacy encodings practically never is.
  if (IsEightBitUtf8(value)) defaultCodePage = kCodePageUtf8;
  std::u16string out;
  PendingWords pending(out, lineBreaksToSpaces);
  size_t plainStart = 0;
  size_t at = value.find('=');
  while (at != std::string_view::npos) {
    const std::optional<EncodedWordParts> word = ParseEncodedWord(value.substr(at));
    if (!word) {
      // plainStart stays where it is, so the "=" that began no word ends up in the next plain run.
      at = value.find('=', at + 1);
      continue;
    }
    const std::string_view gap = value.substr(plainStart, at - plainStart);
    // Blanks are dropped only when a word is already pending; an empty gap counts as blank too.
    // Blanks before the first word, or next to other plain text, are kept. Any other gap flushes
    // first, so that the earlier words come out ahead of it.
    if (!(pending.Active() && IsLinearWhiteSpace(gap))) {
      pending.Flush();
      out += ConvertToUnicode(gap, defaultCodePage, lineBreaksToSpaces, true);
    }
    pending.Add(CharsetNameToCodePage(word->charset), word->bytes);
    plainStart = at + word->length;
    at = value.find('=', plainStart);
  }
  // The last words have to be written before the plain tail that follows them.
  pending.Flush();
  out += ConvertToUnicode(value.substr(plainStart), defaultCodePage, lineBreaksToSpaces, true);
  return out;
}

}  // namespace taruvo
