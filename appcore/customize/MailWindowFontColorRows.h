// The mail-window sheet's rows of the fonts-and-colours page, bound to a
// customisation: the title, the first text style with its four kinds, the
// other three text styles (font and spacing; their colours are the first
// style's, fixed there) and the icons.
#pragma once

#include <vector>

#include "appcore/settings/FontColorRows.h"

namespace taruvo {

class CTBrowserCustomizeData;

// The rows over data (the sheet's copy), in the page's order.
std::vector<FontColorRow> MailWindowFontColorRows(CTBrowserCustomizeData& data);

}  // namespace taruvo
