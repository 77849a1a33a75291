#include "app/frames/WindowListMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "app/frames/WindowChooserDialog.h"

namespace taruvo {

namespace {

// The most windows the list numbers; with more open, a last item opens a
// chooser of them all.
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
    bool more = false;
    for (QMdiSubWindow* window : m_area->subWindowList(QMdiArea::CreationOrder)) {
      if (window->isHidden()) continue;
      if (number == kListedWindows) {
        more = true;
        continue;
      }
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
    if (!more) return;
    QAction* chooser = m_menu.addAction(QStringLiteral("その他のウィンドウ(&M)..."));
    chooser->setObjectName(QStringLiteral("moreWindows"));
    connect(chooser, &QAction::triggered, this, [this] {
      if (!m_area.isNull()) ShowWindowChooser(*m_area, m_area->window());
    });
    m_listed.push_back(chooser);
  }

  QMenu& m_menu;
  QPointer<QMdiArea> m_area;
  QList<QAction*> m_listed;
};

}  // namespace

void AddWindowList(QMenu& menu, QMdiArea& area) { new WindowList(menu, area); }

}  // namespace taruvo
