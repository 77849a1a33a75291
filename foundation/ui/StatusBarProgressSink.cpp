#include "foundation/ui/StatusBarProgressSink.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include "foundation/ui/QtText.h"

namespace taruvo {

StatusBarProgressSink::StatusBarProgressSink(QMainWindow* mainWindow) : m_mainWindow(mainWindow) {}

StatusBarProgressSink::~StatusBarProgressSink() {
  // A display still shown when the sink goes must not leave the cursor stuck.
  while (m_waitDepth > 0) EndWait();
}

QStatusBar* StatusBarProgressSink::StatusBar() const {
  // findChild rather than statusBar(): asking the window must not create a bar.
  if (m_mainWindow.isNull()) return nullptr;
  return m_mainWindow->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

std::u16string StatusBarProgressSink::StatusText() {
  QStatusBar* bar = StatusBar();
  return bar != nullptr ? FromQString(bar->currentMessage()) : std::u16string();
}

void StatusBarProgressSink::SetStatusText(std::u16string_view text) {
  QStatusBar* bar = StatusBar();
  if (bar == nullptr) return;
  bar->showMessage(ToQString(text));
  // The operation runs on this thread without returning to the event loop,
  // so the text has to be drawn now.
  bar->repaint();
}

void StatusBarProgressSink::BeginWait() {
  if (m_waitDepth++ == 0) m_cancel.Clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void StatusBarProgressSink::EndWait() {
  if (m_waitDepth == 0) return;
  --m_waitDepth;
  QApplication::restoreOverrideCursor();
}

bool StatusBarProgressSink::CancelRequested() { return m_cancel.Requested(); }

}  // namespace taruvo
