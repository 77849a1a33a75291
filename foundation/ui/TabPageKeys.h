// Ctrl+Tab and Ctrl+Shift+Tab turning the pages of a tabbed dialog wherever
// the focus is in it, the dialog's own buttons included.
#pragma once

class QKeyEvent;
class QTabWidget;

namespace taruvo {

// Turns `tabs` to the next page (Ctrl+Tab) or the one before it
// (Ctrl+Shift+Tab), round from the last to the first; true when the key was
// one of those and is used up.
bool TurnTabPageByKey(QTabWidget& tabs, const QKeyEvent& event);

}  // namespace taruvo
