// Centring dialogs on their owners as they show (see DialogCentring.h).
#include "foundation/ui/DialogCentring.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include "foundation/ui/ScreenFit.h"

namespace taruvo {

namespace {

QMargins MarginsOf(const QWidget& window) {
  const QRect client = window.geometry();
  const QRect frame = window.frameGeometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool Framed(const QWidget& window) { return !MarginsOf(window).isNull(); }

// The owner whose frame a dialog centres on: its parent's window, shown.
const QWidget* ShownOwner(const QWidget& dialog) {
  const QWidget* parent = dialog.parentWidget();
  const QWidget* owner = parent != nullptr ? parent->window() : nullptr;
  return owner != nullptr && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

bool PlacedAsItShows(const QWidget& widget) {
  if (qobject_cast<const QDialog*>(&widget) == nullptr || !IsFramedWindow(&widget)) return false;
  if (widget.testAttribute(Qt::WA_DontShowOnScreen)) return false;
  return !(widget.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

class DialogCentringFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || m_placing) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Show:
        // A dialog the program placed (a restored placement) keeps its place.
        if (!event->spontaneous() && !widget->testAttribute(Qt::WA_Moved) && PlacedAsItShows(*widget)) {
          m_showing.insert(widget);
          // Placed here, the dialog's own show leaves it where it is.
          if (Place(*widget)) widget->setAttribute(Qt::WA_Moved, true);
        }
        break;
      case QEvent::Resize:
        // A dialog's own show may still size it (a message box does): it is
        // centred at that size, still before it is mapped.
        if (m_showing.contains(widget)) Place(*widget);
        break;
      case QEvent::ShowToParent:
        // The show is over: the place was the program's choice, not one
        // the dialog keeps, so the next show centres it again.
        if (m_showing.remove(widget)) widget->setAttribute(Qt::WA_Moved, false);
        break;
      case QEvent::Hide:
        m_showing.remove(widget);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Placed by its inner rectangle, so that the window system puts the frame
  // around it; whether the program sized the dialog stays as it was.
  bool Place(QWidget& dialog) {
    m_placing = true;
    const bool resized = dialog.testAttribute(Qt::WA_Resized);
    const bool placed = CentreDialog(dialog);
    dialog.setAttribute(Qt::WA_Resized, resized);
    m_placing = false;
    return placed;
  }

  QSet<QObject*> m_showing;  // dialogs between their show and its end
  bool m_placing = false;    // the centring's own move is going on
};

}  // namespace

QRect CentredClientRect(const QSize& size, const QMargins& margins, const QPoint& centre, const QRect& area) {
  const QSize frameSize = size.grownBy(margins);
  const QRect centred(centre - QPoint(frameSize.width() / 2, frameSize.height() / 2), frameSize);
  // The screen fit sizes a dialog; here it only moves.
  return FitFrameOnArea(centred, area, frameSize).marginsRemoved(margins);
}

QMargins ExpectedFrameMargins(const QWidget& dialog) {
  if (Framed(dialog)) return MarginsOf(dialog);
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window != &dialog && window->isVisible() && IsFramedWindow(window) && Framed(*window)) {
      return MarginsOf(*window);
    }
  }
  return EstimatedFrame(&dialog);
}

bool CentreDialog(QWidget& dialog) {
  // Where the window system places windows itself (Wayland) nothing is moved.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
  const QWidget* owner = ShownOwner(dialog);
  const QScreen* screen = owner != nullptr ? owner->screen() : dialog.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QRect area = screen->availableGeometry();
  // An owner shown just before is not framed yet: its frame is expected.
  const QPoint centre = owner == nullptr ? area.center()
                        : Framed(*owner) ? owner->frameGeometry().center()
                                         : owner->geometry().marginsAdded(ExpectedFrameMargins(*owner)).center();
  const QRect client = CentredClientRect(dialog.size(), ExpectedFrameMargins(dialog), centre, area);
  if (client != dialog.geometry()) dialog.setGeometry(client);
  return true;
}

QObject* CentreDialogsAsShown(QApplication& application) {
  auto* filter = new DialogCentringFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo
