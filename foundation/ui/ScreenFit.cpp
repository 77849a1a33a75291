// Fitting windows onto the screen as they are shown.
#include "foundation/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace taruvo {

QMargins EstimatedFrame(const QWidget* window) {
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {4, title + 4, 4, 4};
}

namespace {

// Beside the title, what a title bar draws: the window's icon, up to three
// buttons and the gaps between them.
constexpr int kTitleBarControls = 160;

int Fit(int start, int length, int areaStart, int areaLength, int minimum, int& fitted) {
  fitted = std::min(length, std::max(areaLength, minimum));
  const int latest = areaStart + areaLength - fitted;
  return std::max(areaStart, std::min(start, latest));
}

class ScreenFitFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (IsFramedWindow(widget)) FitWindowOnScreen(widget);
    }
    return false;
  }
};

}  // namespace

QRect FitFrameOnArea(const QRect& frame, const QRect& area, const QSize& minimum) {
  if (area.isEmpty() || frame.isEmpty()) return frame;
  int width = 0;
  int height = 0;
  const int left = Fit(frame.left(), frame.width(), area.left(), area.width(), minimum.width(), width);
  const int top = Fit(frame.top(), frame.height(), area.top(), area.height(), minimum.height(), height);
  return {left, top, width, height};
}

bool NeedsFitOnScreen(const QRect& frame, const QRect& area, const std::vector<QRect>& screens) {
  if (area.isEmpty() || frame.isEmpty()) return false;
  if (frame.width() > area.width() || frame.height() > area.height()) return true;
  return std::none_of(screens.begin(), screens.end(), [&](const QRect& screen) { return screen.intersects(frame); });
}

namespace {

void FitWindow(QWidget* window, bool wholly) {
  if (window == nullptr ||
      (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
    return;
  }
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  std::vector<QRect> screens;
  for (const QScreen* each : QGuiApplication::screens()) screens.push_back(each->geometry());
  const QRect client = window->geometry();
  const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
  // Where the frame stands (or will stand), the margins it keeps around the
  // window, and whether the window's corner goes onto the area rather than
  // the frame's.
  QRect frame;
  QMargins margins;
  bool cornerOnArea = false;
  if (window->isVisible() && window->frameGeometry() != client) {
    // Shown with a frame: the frame itself goes onto the area.
    frame = window->frameGeometry();
    margins = QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom());
  } else if (window->property(kPlacedByClientRect).toBool()) {
    // Not shown yet, placed by its inner rectangle: the frame will stand
    // around it, so that is what goes onto the area. Keeping room below
    // instead would move a restored window up by its title bar at every start.
    margins = EstimatedFrame(window);
    frame = client.marginsAdded(margins);
  } else {
    // Not shown yet: a window system puts the frame where the window is
    // asked to be and the window inside it, so the room for a frame is kept
    // to the right and below, and the window's own corner goes onto the area.
    margins = EstimatedFrame(window);
    frame = QRect(client.topLeft(), client.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
    cornerOnArea = true;
  }
  // A window partly past an edge is where it was put (it can be dragged
  // back by its title bar): only one larger than the area, or one that no
  // monitor shows at all, is fitted.
  if (!wholly && !NeedsFitOnScreen(frame, area, screens)) return;
  QRect placed;
  if (cornerOnArea) {
    const QSize room = frame.size() - client.size();
    const QRect fitted = FitFrameOnArea(frame, area, minimum + room);
    placed = QRect(fitted.topLeft(), fitted.size() - room);
  } else {
    placed = FitFrameOnArea(frame, area, minimum.grownBy(margins)).marginsRemoved(margins);
  }
  if (placed == client) return;
  // Where the window system places windows itself (Wayland) only the size
  // can be given.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    window->resize(placed.size());
  } else {
    window->setGeometry(placed);
  }
}

}  // namespace

void FitWindowOnScreen(QWidget* window) { FitWindow(window, false); }

void FitWindowWhollyOnScreen(QWidget* window) { FitWindow(window, true); }

int TitleFittingWidth(const QWidget& window) {
  QString title = window.windowTitle();
  if (title.isEmpty()) return 0;
  // Qt adds a display name only where one was set; unset, it reads as the
  // application's name.
  const QString program = QGuiApplication::applicationDisplayName();
  if (!program.isEmpty() && program != QCoreApplication::applicationName() && title != program) {
    title += QStringLiteral(" — ") + program;
  }
  // Title bars commonly draw the title bold, in a font of their own about
  // the size of the dialogs' one.
  QFont font = window.font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControls;
}

bool IsFramedWindow(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
      return false;
    default:
      return true;
  }
}

QObject* KeepWindowsOnScreen(QApplication& application) {
  auto* filter = new ScreenFitFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo
