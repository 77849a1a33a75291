// Titles for untitled windows (see UntitledWindows.h).
#include "foundation/ui/UntitledWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "foundation/ProgramVersion.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ScreenFit.h"

namespace taruvo {

namespace {

class UntitledWindowFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Before the window is mapped, so that the window system never shows the
  // fallback title.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!IsFramedWindow(widget) || !widget->windowTitle().isEmpty()) return false;
    widget->setWindowTitle(ToQString(kProgramTitle));
    return false;
  }
};

}  // namespace

QObject* TitleUntitledWindows(QApplication& application) {
  auto* filter = new UntitledWindowFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo
