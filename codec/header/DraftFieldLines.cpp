// Which lines of a draft are its header lines.
#include "codec/header/DraftFieldLines.h"

#include <array>

namespace taruvo {

// Tests the start of a line against a fixed list of names, folding only A to Z. The colon is part
// of each name, so "To :" does not match.
bool IsDraftHeaderLine(std::u16string_view line, bool allowMessageId) {
  static constexpr std::array<std::u16string_view, 9> kNames = {
      u"to:", u"cc:", u"bcc:", u"subject:", u"sub:", u"from:", u"reply-to:", u"sender:", u"message-id:"};
  for (size_t n = 0; n < kNames.size(); ++n) {
    const std::u16string_view name = kNames[n];
    // Message-ID has to stay last in kNames, since this test leaves out the final entry by its
    // position.
    if (n + 1 == kNames.size() && !allowMessageId) break;
    if (line.size() < name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      char16_t c = line[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      same = c == name[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace taruvo
