// Cascading and tiling the MDI area's windows at usable sizes, and keeping
// them inside the area.
#include "app/frames/WindowArrangement.h"

#include <QEvent>
#include <QResizeEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "app/frames/CTaruvoChildWnd.h"
#include "app/frames/WindowPlaces.h"

namespace taruvo {

namespace {

// The windows to arrange, the active one last, restored from maximised.
std::vector<QMdiSubWindow*> WindowsToArrange(QMdiArea& area) {
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder)) {
    if (window->isHidden() || window->isMinimized() || window->property("taruvoClosed").toBool()) continue;
    windows.push_back(window);
  }
  const auto top = std::find(windows.begin(), windows.end(), area.activeSubWindow());
  if (top != windows.end()) std::rotate(top, top + 1, windows.end());
  for (QMdiSubWindow* window : windows) {
    if (window->isMaximized()) window->showNormal();
  }
  return windows;
}

// The windows' title bars are one height: the tallest one shown.
int StepOf(const std::vector<QMdiSubWindow*>& windows) {
  int step = 0;
  for (const QMdiSubWindow* window : windows) step = std::max(step, TitleBarHeight(*window));
  return step;
}

// Keeps the area's normal windows within reach as its size changes: one
// larger than the area, or whose corner the area no longer holds, moves back
// in. A window the area squeezed gets back the rectangle it had, as far as
// the area lets it, until it is moved or sized otherwise. A window the area
// held below its usable size (as wide or as high as the area was) grows back
// towards that size as the area grows; a size the person gave a window
// stays, however small.
class InsideArea final : public QObject {
 public:
  explicit InsideArea(QMdiArea& area) : QObject(&area), m_area(area), m_viewport(area.viewport()) {
    m_viewport->installEventFilter(this);
  }

  // Only a move or a size reaches the area: other events come while the
  // area is taken down, when it can no longer be asked anything.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Move && type != QEvent::Resize) return false;
    if (watched == m_viewport) {
      if (type == QEvent::Resize && m_viewport->isVisible()) Fit(static_cast<QResizeEvent*>(event)->oldSize());
    } else if (!m_fitting) {
      // Moved or sized by the person or an arrangement: that is its place now.
      watched->setProperty(kSqueezedFrom, QVariant());
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  static constexpr char kSqueezedFrom[] = "taruvoSqueezedFrom";

  void Fit(QSize oldRoom) {
    const QSize room = m_viewport->size();
    m_fitting = true;
    for (QMdiSubWindow* window : m_area.subWindowList()) {
      if (window->isHidden() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ||
          window->property("taruvoClosed").toBool()) {
        continue;
      }
      const QVariant kept = window->property(kSqueezedFrom);
      QRect wanted = kept.isValid() ? kept.toRect() : window->geometry();
      if (const auto* child = qobject_cast<const CTaruvoChildWnd*>(window)) {
        const QSize usable = child->UsableMinimumSize();
        if (wanted.width() < usable.width() && wanted.width() >= oldRoom.width()) {
          wanted.setWidth(std::min(usable.width(), room.width()));
        }
        if (wanted.height() < usable.height() && wanted.height() >= oldRoom.height()) {
          wanted.setHeight(std::min(usable.height(), room.height()));
        }
      }
      wanted.setSize(wanted.size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize()));
      // A window only reaching past the edge stays where it is (its title
      // bar can still be reached); one larger than the area, or whose corner
      // the area no longer holds, comes back in.
      const bool reachable = QRect(QPoint(), room).contains(wanted.topLeft());
      const bool larger = wanted.width() > room.width() || wanted.height() > room.height();
      const QRect fitted = reachable && !larger ? wanted : FitInArea(wanted, room);
      if (!kept.isValid() && fitted != wanted) {
        window->setProperty(kSqueezedFrom, window->geometry());
        window->installEventFilter(this);
      } else if (kept.isValid() && fitted == wanted) {
        window->setProperty(kSqueezedFrom, QVariant());
        window->removeEventFilter(this);
      }
      if (fitted != window->geometry()) window->setGeometry(fitted);
    }
    m_fitting = false;
  }

  QMdiArea& m_area;
  QWidget* m_viewport;
  bool m_fitting = false;
};

std::vector<QSize> UsableSizes(const std::vector<QMdiSubWindow*>& windows) {
  std::vector<QSize> usable;
  for (QMdiSubWindow* window : windows) {
    const auto* child = qobject_cast<const CTaruvoChildWnd*>(window);
    usable.push_back(child ? child->UsableMinimumSize() : window->minimumSizeHint());
  }
  return usable;
}

void Place(QMdiArea& area, QMdiSubWindow* active, const std::vector<QMdiSubWindow*>& windows,
           const std::vector<QRect>& rects) {
  for (size_t i = 0; i < windows.size() && i < rects.size(); ++i) {
    windows[i]->setGeometry(rects[i]);
    windows[i]->raise();
  }
  if (active != nullptr) area.setActiveSubWindow(active);
}

}  // namespace

int TitleBarHeight(const QMdiSubWindow& window) {
  // The area sets a normal window's top margin to its title bar, with any
  // frame a style draws above it; a maximised or minimised window's says
  // nothing of its normal one.
  const bool normal = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return normal ? std::max(title, window.contentsMargins().top()) : title;
}

void CascadeSubWindows(QMdiArea& area) {
  QMdiSubWindow* active = area.activeSubWindow();
  const std::vector<QMdiSubWindow*> windows = WindowsToArrange(area);
  if (windows.empty()) return;
  Place(area, active, windows, CascadeRects(area.viewport()->size(), StepOf(windows), UsableSizes(windows)));
}

void TileSubWindows(QMdiArea& area) {
  QMdiSubWindow* active = area.activeSubWindow();
  const std::vector<QMdiSubWindow*> windows = WindowsToArrange(area);
  if (windows.empty()) return;
  Place(area, active, windows, TileRects(area.viewport()->size(), StepOf(windows), UsableSizes(windows)));
}

void KeepWindowsInsideArea(QMdiArea& area) { new InsideArea(area); }

}  // namespace taruvo
