// The installed display settings and the squelch test.
#include "store/services/MailDisplaySettings.h"

#include <utility>

#include "foundation/text/TextCompare.h"

namespace taruvo {

namespace {

MailDisplaySettings& Installed() {
  static MailDisplaySettings settings;
  return settings;
}

bool IsSquelchSeparator(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',' || c == u';' || c == u'\u3000';
}

}  // namespace

const MailDisplaySettings& CurrentMailDisplaySettings() { return Installed(); }

void SetMailDisplaySettings(MailDisplaySettings settings) { Installed() = std::move(settings); }

std::vector<std::u16string> SplitSquelchEntries(std::u16string_view squelch) {
  std::vector<std::u16string> entries;
  size_t i = 0;
  while (i < squelch.size()) {
    while (i < squelch.size() && IsSquelchSeparator(squelch[i])) ++i;
    const size_t start = i;
    while (i < squelch.size() && !IsSquelchSeparator(squelch[i])) ++i;
    if (i > start) entries.emplace_back(squelch.substr(start, i - start));
  }
  return entries;
}

bool IsSquelched(std::u16string_view address, std::u16string_view squelch) {
  if (address.empty()) return false;
  for (const std::u16string& entry : SplitSquelchEntries(squelch)) {
    if (entry.size() == address.size() && CompareWideNNoCase(entry, address, entry.size()) == 0) return true;
  }
  return false;
}

}  // namespace taruvo
