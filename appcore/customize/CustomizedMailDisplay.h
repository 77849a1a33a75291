// The mail-window customisation's part of what the store shows of a mail:
// the decoder flags of ViewHtml and HideEncodedText, the header lines, whose
// names the address book gives, and what a mail that replaces its head-only
// copy keeps.
#pragma once

#include <cstdint>

#include "store/services/MailDisplaySettings.h"

namespace taruvo {

class CTBrowserCustomizeData;

// The decoder flags with which a mail is shown: ViewHtml 1 or 2 as bits
// 0-1, the marker lines always, the parts other than the text when
// HideEncodedText is 0.
uint32_t GetDisplayDecodeFlags(const CTBrowserCustomizeData& customize);
// display with the customisation's part replaced, the rest kept.
MailDisplaySettings WithBrowserCustomize(MailDisplaySettings display, const CTBrowserCustomizeData& customize);

}  // namespace taruvo
