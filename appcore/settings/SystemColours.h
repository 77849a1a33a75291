// The system colours the settings' defaults and the colour resets refer to:
// the Windows program's system colours become the usual light theme, fixed,
// so that a default never depends on the desktop the program runs on.
#pragma once

#include "foundation/text/NumberText.h"

namespace taruvo {

inline constexpr ColorRef kSystemWindowText = MakeColorRef(0, 0, 0);
inline constexpr ColorRef kSystemWindow = MakeColorRef(255, 255, 255);
inline constexpr ColorRef kSystemHighlightText = MakeColorRef(255, 255, 255);
inline constexpr ColorRef kSystemHighlight = MakeColorRef(0, 120, 215);

}  // namespace taruvo
