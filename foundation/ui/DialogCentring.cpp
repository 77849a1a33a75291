// Centring dialogs on their owners once the window system has framed them.
#include "foundation/ui/DialogCentring.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <map>

#include "foundation/ui/ScreenFit.h"

namespace taruvo {

namespace {

QMargins FrameMargins(const QWidget* window) {
  const QRect client = window->geometry();
  const QRect frame = window->frameGeometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool Framed(const QWidget* window) { return window->isVisible() && window->frameGeometry() != window->geometry(); }

// The owner whose frame a dialog centres on: its parent's window, shown.
const QWidget* ShownOwner(const QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  if (parent == nullptr) return nullptr;
  const QWidget* owner = parent->window();
  return owner != nullptr && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

class DialogCentringFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show: OnShow(watched); break;
      case QEvent::Hide: OnHide(watched); break;
      case QEvent::Expose: OnExpose(watched); break;
      case QEvent::Move: OnFrameMaybeChanged(watched, false); break;
      // A size the program gives a shown dialog (its texts laid out anew)
      // is centred again; one the window system reports (the person's
      // resize) is not.
      case QEvent::Resize: OnFrameMaybeChanged(watched, !event->spontaneous() || WasCentredSmall(watched)); break;
      default: break;
    }
    return false;
  }

 private:
  struct Watch {
    QPointer<QWidget> dialog;
    QMargins margins;   // the frame as it was at the last centring
    bool framed = false;  // centred once with the window system's frame
    bool placing = false;  // the centring's own move and resize are going on
    // Centred at a size below the dialog's least (a passing size the window
    // system reported on a loaded machine): its real size centres it again.
    bool centredSmall = false;
  };

  bool WasCentredSmall(QObject* watched) const {
    const auto found = m_watches.find(watched);
    return found != m_watches.end() && found->second.centredSmall;
  }

  void OnShow(QObject* watched) {
    if (!watched->isWidgetType()) return;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !IsFramedWindow(dialog)) return;
    // A dialog the program placed itself (a restored placement) keeps it.
    if (dialog->testAttribute(Qt::WA_Moved)) return;
    if (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    Watch& watch = m_watches[dialog];
    watch = Watch{dialog, {}, false, false, false};
    Centre(watch);
  }

  void OnHide(QObject* watched) { m_watches.erase(watched); }

  // The application's filter sees the dialog's window too: its first
  // exposure is when the window system has framed and mapped it.
  void OnExpose(QObject* watched) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr || !window->isExposed()) return;
    for (auto& [key, watch] : m_watches) {
      if (watch.dialog != nullptr && watch.dialog->windowHandle() == window && !watch.framed) Centre(watch);
    }
  }

  // A frame that came or changed (the window system framed the dialog late,
  // or changed its decoration), or a new size the program gave it, moves the
  // dialog back to the centre; a drag or a resize by the user keeps the
  // frame as it is and the place.
  void OnFrameMaybeChanged(QObject* watched, bool resizedByProgram) {
    auto found = m_watches.find(watched);
    if (found == m_watches.end() || found->second.placing) return;
    Watch& watch = found->second;
    if (watch.dialog == nullptr || !Framed(watch.dialog)) return;
    if (!watch.framed || resizedByProgram || FrameMargins(watch.dialog) != watch.margins) Centre(watch);
  }

  void Centre(Watch& watch) {
    QWidget* dialog = watch.dialog;
    if (dialog == nullptr) return;
    watch.placing = true;
    CentreDialog(dialog);
    watch.placing = false;
    watch.framed = Framed(dialog);
    watch.margins = FrameMargins(dialog);
    const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
    watch.centredSmall = dialog->width() < least.width() || dialog->height() < least.height();
  }

  std::map<QObject*, Watch> m_watches;  // the dialogs shown, by address
};

}  // namespace

QRect CentredFrameOnArea(const QSize& frameSize, const QPoint& centre, const QRect& area) {
  const QRect centred(centre - QPoint(frameSize.width() / 2, frameSize.height() / 2), frameSize);
  // The screen fit sizes the dialog; here it only moves.
  return FitFrameOnArea(centred, area, frameSize);
}

void CentreDialog(QWidget* dialog) {
  if (dialog == nullptr) return;
  // Where the window system places windows itself (Wayland) nothing is moved.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QWidget* owner = ShownOwner(dialog);
  const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : area.center();
  if (Framed(dialog)) {
    const QMargins margins = FrameMargins(dialog);
    const QRect frame = CentredFrameOnArea(dialog->frameGeometry().size(), centre, area);
    const QRect client = frame.marginsRemoved(margins);
    if (client.topLeft() != dialog->geometry().topLeft()) dialog->move(frame.topLeft());
    return;
  }
  // Not framed yet: the window system puts the frame where the dialog is
  // asked to be, so the frame is guessed from the title bar's height.
  const int title = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
  const QMargins guess(4, title + 4, 4, 4);
  const QRect frame = CentredFrameOnArea(dialog->size().grownBy(guess), centre, area);
  dialog->move(frame.topLeft());
}

QObject* CentreDialogsAsShown(QApplication& application) {
  auto* filter = new DialogCentringFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo
