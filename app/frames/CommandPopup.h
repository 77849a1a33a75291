// A context menu of commands as the main menu has them: each item labelled
// from the main menu bar and enabled as the command router says, so that a
// popup and the menus never disagree; the chosen item runs through the router.
#pragma once

#include <QPoint>
#include <span>

class QWidget;

namespace taruvo {

// Opens the popup of `commandIds` (0 is a separator) at the screen point and
// waits for the choice. Nothing opens when `owner` is not inside the main frame.
void RunCommandPopup(QWidget& owner, QPoint globalPoint, std::span<const int> commandIds);

}  // namespace taruvo
