// Draft texts, damaged or crafted, in any of the encodings a draft may be
// written in: reading the header never crashes, every message ends its line,
// and the header written from what was read reads back to the same lists.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/draft/DraftHeaderLines.h"
#include "compose/draft/DraftText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = taruvo::DecodeDraftBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  taruvo::CMailHeaderInfo header;
  std::u16string body, error;
  const bool ok = taruvo::ParseMailHeaderLines(text, u"me@example.jp", header, body, error, false,
                                               taruvo::DraftParseOptions{size % 2 == 0, nullptr});
  if (!error.empty() && error.substr(error.size() - 2) != u"\r\n") std::abort();
  if (ok != error.empty()) std::abort();
  if (body.size() > text.size()) std::abort();
  // Entries without quotes, brackets, commas or control characters come
  // back unchanged through a written header.
  auto plainText = [](std::u16string_view text, bool blanksAllowed) {
    for (char16_t c : text) {
      if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) return false;
      if (std::u16string_view(u"\"\\<>,[]").find(c) != std::u16string_view::npos) return false;
      if (!blanksAllowed && (c == u' ' || c == 0x3000)) return false;
    }
    return true;
  };
  std::vector<taruvo::ADDRESS_NAME> plain;
  for (const auto& entry : header.to) {
    if (!entry.address.empty() && plainText(entry.address, false) && plainText(entry.displayName, true)) {
      plain.push_back(entry);
    }
  }
  taruvo::CMailHeaderInfo written;
  written.to = plain;
  std::u16string againError, againBody;
  taruvo::CMailHeaderInfo back;
  if (!taruvo::ParseMailHeaderLines(taruvo::BuildDraftHeaderText(written) + u"\r\n", u"", back, againBody,
                                    againError, false, {})) {
    std::abort();
  }
  if (back.to != plain) std::abort();
  return 0;
}
