/*
 * Finds a command's action in the menu tree by its id and builds popups from the labels found
 * there. BuildCommandPopupMenu looks up each id with FindCommandAction and passes the label
 * through PopupLabel; the new items are separate actions that take over the label and id, not the
 * enabled or checked state.
 */
#include "foundation/ui/ContextMenus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace taruvo {

namespace {

// Labels were read into a buffer of 128 characters.
constexpr qsizetype kMaxLabel = 127;

QAction* FindIn(const QList<QAction*>& actions, int commandId) {
  for (QAction* action : actions) {
    // The isValid test matters because toInt on an empty QVariant gives 0, which would match a
    // search for id 0.
    if (action->data().isValid() && action->data().toInt() == commandId && !action->isSeparator()) {
      return action;
    }
    if (QMenu* submenu = action->menu()) {
      if (QAction* found = FindIn(submenu->actions(), commandId)) return found;
    }
  }
  return nullptr;
}

}  // namespace

QAction* FindCommandAction(const QWidget& menus, int commandId) { return FindIn(menus.actions(), commandId); }

// For example, "開く(&O)...", a tab and "Ctrl+O" become "開く...". A ")" with no open "(" before it is
// kept.
QString PopupLabel(const QString& menuLabel) {
  QString label;
  int depth = 0;
  for (const QChar c : menuLabel.left(kMaxLabel)) {
    if (c == QLatin1Char('\t')) break;
    if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      label.append(c);
    }
  }
  return label;
}

void BuildCommandPopupMenu(QMenu& popup, const QWidget& mainMenu, std::span<const int> commandIds) {
  for (const int id : commandIds) {
    if (id == 0) {
      popup.addSeparator();
      continue;
    }
    const QAction* source = FindCommandAction(mainMenu, id);
    QAction* item = popup.addAction(source != nullptr ? PopupLabel(source->text()) : QString());
    item->setData(id);
  }
}

void DefaultContextMenuPoint(const QWidget& widget, QPoint& point) {
  if (point.x() < 0 || point.y() < 0) point = widget.mapToGlobal(widget.rect().center());
}

}  // namespace taruvo
