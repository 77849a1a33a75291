// The program's icon for its windows: the frame, its child windows and its
// dialogs show it in their title bars instead of Qt's own.
#pragma once

#include <QIcon>

namespace taruvo {

// The drawing of resources/taruvo.svg (the desktop's icon) at the sizes a
// title bar and a task bar ask for.
QIcon ProgramIcon();

}  // namespace taruvo
