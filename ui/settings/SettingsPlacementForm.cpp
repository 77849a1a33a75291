// SETTING.DAT's placements to and from the windows' form.
#include "ui/settings/SettingsPlacementForm.h"

namespace taruvo {

WindowPlacement PlacementFromSettings(const SettingsPlacement& stored) {
  WindowPlacement p;
  p.showCmd = stored.maximized != 0 ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
  // The stored right and bottom lie one past the last pixel: left 10 and right 110 give width 100.
  p.normal = QRect(stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top);
  return p;
}

SettingsPlacement PlacementToSettings(const WindowPlacement& p) {
  SettingsPlacement stored;
  stored.maximized = IsPlacementMaximized(p) ? 1 : 0;
  stored.left = p.normal.left();
  stored.top = p.normal.top();
  // Not QRect::right(), which is left + width - 1: left 10 and width 100 must store 110 to read
  // back unchanged.
  stored.right = p.normal.left() + p.normal.width();
  stored.bottom = p.normal.top() + p.normal.height();
  stored.valid = true;
  return stored;
}

}  // namespace taruvo
