// RFC 2047 encoded words ("=?charset?B|Q?text?=") and the decoding of whole
// header values that may hold them. A malformed word stays as plain text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

struct EncodedWordParts {
  std::string_view charset;
  std::string bytes;  // the encoded text after Base64 or Q decoding
  size_t length = 0;  // bytes of the word, "=?" to "?=" included
};

// The word at the very start of text, or nothing when none starts there.
std::optional<EncodedWordParts> ParseEncodedWord(std::string_view text);

// Decodes the word at the start of text into result (NFC; with
// lineBreaksToSpaces, CR and LF become spaces). Returns the length of the
// word, or nothing (result untouched) when no valid word starts there. A
// charset not in the table reads as ISO-2022-JP, which accepts ASCII and
// Shift_JIS bytes too.
std::optional<size_t> DecodeEncodedWord(std::string_view text, std::u16string& result, bool lineBreaksToSpaces);

// A raw header value as text. Plain bytes convert from defaultCodePage (a
// UTF-16 page, which cannot read bytes, is taken as US-ASCII), except that
// a value whose 8-bit bytes all form valid UTF-8 is read as UTF-8. White space
// between two adjacent encoded words is dropped, and the decoded bytes of
// adjacent words in one charset are converted together, so a character split
// between two words survives.
std::u16string DecodeHeaderText(std::string_view value, int defaultCodePage, bool lineBreaksToSpaces);

}  // namespace taruvo
