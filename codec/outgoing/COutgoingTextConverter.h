// Converts UTF-16 text into the byte pieces of outgoing mail: US-ASCII,
// ISO-2022-JP or UTF-8, optionally cut into pieces of at most a number of
// bytes at places where a line may break (a long subject becomes several
// encoded words, a long body line several lines). Keeps no state between
// calls; the mail builder holds one with its two line-breaking sets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/outgoing/OutgoingCharset.h"

namespace taruvo {

class CUnicodeMap;

class COutgoingTextConverter {
 public:
  // Characters that may not begin / end a line; either may be null. Not owned.
  COutgoingTextConverter(const CUnicodeMap* noBeginChars, const CUnicodeMap* noEndChars)
      : m_noBeginChars(noBeginChars), m_noEndChars(noEndChars) {}

  static TextClass ClassifyText(std::u16string_view text) { return taruvo::ClassifyText(text); }

  // Converts text into the charset ChooseOutgoingCharset picks from allowed,
  // appends its pieces and returns that charset. The empty text gives one
  // empty piece and us-ascii whatever is allowed.
  CharsetFlags ConvertText(std::u16string_view text, size_t limit, std::vector<std::string>& pieces,
                           CharsetFlags allowed) const;

  // Each appends at least one piece (one empty piece for the empty text).
  // limit 0: the whole text as one piece; otherwise pieces of at most limit
  // bytes, except where a single character is longer.
  // Characters outside ASCII become "?".
  void ConvertAscii(std::u16string_view text, size_t limit, std::vector<std::string>& pieces) const;
  // Every piece starts in ASCII mode and returns to it (ESC ( B) at its end,
  // so a backslash and a tilde stay themselves; a typed U+00A5 or U+203E
  // goes out as a run in JIS X 0201 Roman (ESC ( J). Half-width katakana are
  // widened; characters without a Shift_JIS form become "?". limit must be
  // 0 or at least 8.
  void ConvertIso2022Jp(std::u16string_view text, size_t limit, std::vector<std::string>& pieces) const;
  // A piece never ends inside a character's bytes.
  void ConvertUtf8(std::u16string_view text, size_t limit, std::vector<std::string>& pieces) const;

  // The cutting step of ConvertAscii (code page 20127) and ConvertUtf8 (65001):
  // wraps text by UTF-8 bytes under the break rules and converts each line.
  void SplitByBreakRules(std::u16string_view text, size_t limit, std::vector<std::string>& pieces,
                         int codePage) const;

 private:
  const CUnicodeMap* m_noBeginChars;
  const CUnicodeMap* m_noEndChars;
};

}  // namespace taruvo
