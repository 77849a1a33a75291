// A window placement as SETTING.DAT keeps it (left, top, right, bottom and
// maximised: APSW, HVW) and as the windows apply it.
#pragma once

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/WindowPlacement.h"

namespace taruvo {

WindowPlacement PlacementFromSettings(const SettingsPlacement& stored);
SettingsPlacement PlacementToSettings(const WindowPlacement& placement);

}  // namespace taruvo
