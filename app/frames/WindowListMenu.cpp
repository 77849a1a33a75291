#include "app/frames/WindowListMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace taruvo {

namespace {

// The most windows the list names; the tenth and later are reached
// through the others (Ctrl+Tab, 重ねて表示).
constexpr int kListedWindows = 9;

QString ListedTitle(int number, const QString& title) {
  QString shown = title;
  // An "&" in a title is a character, not an access key.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

// Owned by the menu: the actions of the list it added last time.
class WindowList final : public QObject {
 public:
  WindowList(QMenu& menu, QMdiArea& area) : QObject(&menu), m_menu(menu), m_area(&area) {
    connect(&menu, &QMenu::aboutToShow, this, [this] { Fill(); });
  }

 private:
  void Fill() {
    for (QAction* action : m_listed) {
      m_menu.removeAction(action);
      delete action;
    }
    m_listed.clear();
    if (m_area.isNull()) return;
    int number = 0;
    for (QMdiSubWindow* window : m_area->subWindowList(QMdiArea::CreationOrder)) {
      if (window->isHidden() || number == kListedWindows) continue;
      if (number == 0) m_listed.push_back(m_menu.addSeparator());
      ++number;
      QAction* action = m_menu.addAction(ListedTitle(number, window->windowTitle()));
      action->setCheckable(true);
      action->setChecked(window == m_area->activeSubWindow());
      action->setObjectName(QStringLiteral("window%1").arg(number));
      QPointer<QMdiSubWindow> target(window);
      connect(action, &QAction::triggered, this, [this, target] {
        if (target.isNull() || m_area.isNull()) return;
        if (target->isMinimized()) target->showNormal();
        m_area->setActiveSubWindow(target);
      });
      m_listed.push_back(action);
    }
  }

  QMenu& m_menu;
  QPointer<QMdiArea> m_area;
  QList<QAction*> m_listed;
};

}  // namespace

void AddWindowList(QMenu& menu, QMdiArea& area) { new WindowList(menu, area); }

}  // namespace taruvo
