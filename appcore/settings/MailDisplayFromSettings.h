// The store's reading settings taken from SETTING.DAT: start-up installs
// them before any window or worker reads an article.
#pragma once

#include "foundation/settings/AppSettings.h"
#include "store/services/MailDisplaySettings.h"

namespace taruvo {

// The squelch text and the header quoting ("IncludeMailHeader" with its
// field list) come from the settings; what the mail window shows belongs to
// its customisation (BROWSE.DAT), which keeps the store's defaults until it
// is built.
MailDisplaySettings MailDisplayFromSettings(const AppSettings& settings);
void InstallMailDisplaySettings(const AppSettings& settings);
// The installed settings with the settings' part replaced and the
// customisation's part kept, after a settings sheet's OK.
void ApplyAppSettingsToMailDisplay(const AppSettings& settings);

}  // namespace taruvo
