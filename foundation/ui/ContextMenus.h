// Popup menus built from command ids with the main menu's labels, and where a
// context menu opened from the keyboard appears.
#pragma once

#include <QPoint>
#include <QString>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace taruvo {

// A command's QAction carries its numeric command id in QAction::data().
// The first action under `menus` (its actions and their submenus, depth
// first) with that id, or null.
QAction* FindCommandAction(const QWidget& menus, int commandId);

// A main-menu label as a popup shows it: text in parentheses is left out with
// them (the mnemonic "(&O)"), and the label ends at a tab (the shortcut text).
QString PopupLabel(const QString& menuLabel);

// Appends one item per id to `popup`, labelled from the main menu, with the id
// in the item's data(); an id of 0 appends a separator. A command missing from
// the menu gets an empty label.
void BuildCommandPopupMenu(QMenu& popup, const QWidget& mainMenu, std::span<const int> commandIds);

// A context-menu point with a negative coordinate (the menu key was used)
// becomes the centre of the widget, in screen coordinates.
void DefaultContextMenuPoint(const QWidget& widget, QPoint& point);

}  // namespace taruvo
