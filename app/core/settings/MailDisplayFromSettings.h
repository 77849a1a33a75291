// The store's reading settings taken from SETTING.DAT: start-up installs
// them before any window or worker reads an article.
#pragma once

#include "app/core/settings/AppSettings.h"
#include "store/services/MailDisplaySettings.h"

namespace taruvo {

class CTBrowserCustomizeData;

// The squelch text and the header quoting ("IncludeMailHeader" with its
// field list) come from the settings; what the mail window shows belongs to
// its customisation (BROWSE.DAT), which keeps the store's defaults until it
// is built.
MailDisplaySettings MailDisplayFromSettings(const AppSettings& settings);
// With the customisation too: what the mail window shows of a mail (the
// decoder flags of ViewHtml and HideEncodedText, the header lines), whose
// names the address book gives, and what a mail that replaces its head-only
// copy keeps. Without one the store's defaults stay.
void InstallMailDisplaySettings(const AppSettings& settings, const CTBrowserCustomizeData* customize = nullptr);
// The customisation's part of the display settings, the rest kept.
MailDisplaySettings WithBrowserCustomize(MailDisplaySettings display, const CTBrowserCustomizeData& customize);
// The decoder flags with which a mail is shown: ViewHtml 1 or 2 as bits
// 0-1, the marker lines always, the parts other than the text when
// HideEncodedText is 0.
uint32_t GetDisplayDecodeFlags(const CTBrowserCustomizeData& customize);

}  // namespace taruvo
