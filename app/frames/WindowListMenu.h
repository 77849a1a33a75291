// The list of open windows at the foot of the ウィンドウ menu, as the
// platform's MDI frame keeps it: "&1 title" .. "&9 title" in the order the
// windows were opened, the active one checked; choosing one activates it.
// With more than nine, "その他のウィンドウ(&M)..." opens a chooser of all.
#pragma once

class QMdiArea;
class QMenu;

namespace taruvo {

// The menu's own entries stay; the list after them is rebuilt each time
// the menu opens.
void AddWindowList(QMenu& menu, QMdiArea& area);

}  // namespace taruvo
