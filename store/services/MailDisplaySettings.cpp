// The installed display settings and the squelch test.
#include "store/services/MailDisplaySettings.h"

#include <utility>

namespace taruvo {

namespace {

// Keeps one settings object, built on first use; references handed out see later replacements.
MailDisplaySettings& Installed() {
  static MailDisplaySettings settings;
  return settings;
}

}  // namespace

const MailDisplaySettings& CurrentMailDisplaySettings() { return Installed(); }

void SetMailDisplaySettings(MailDisplaySettings settings) { Installed() = std::move(settings); }

bool IsSquelched(std::u16string_view address, std::u16string_view squelch) {
  // Finding an empty string succeeds at position 0, so without the first test an empty address
  // would match every text.
  return !address.empty() && squelch.find(address) != std::u16string_view::npos;
}

}  // namespace taruvo
