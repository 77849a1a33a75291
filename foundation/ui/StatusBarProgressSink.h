// Progress of long operations in the main window: the status bar's message
// and the application's wait cursor. Install it with SetCurrentProgressSink.
#pragma once

#include <QPointer>

#include "platform/services/CancelFlag.h"
#include "platform/services/ProgressSink.h"

class QMainWindow;
class QStatusBar;

namespace taruvo {

class StatusBarProgressSink final : public ProgressSink {
 public:
  // The window may be null or go away; then texts go nowhere (the cursor still works).
  explicit StatusBarProgressSink(QMainWindow* mainWindow);
  ~StatusBarProgressSink() override;

  std::u16string StatusText() override;
  void SetStatusText(std::u16string_view text) override;
  void BeginWait() override;
  void EndWait() override;
  bool CancelRequested() override;

  // Asks the running operation to stop (from a cancel button or key); the
  // request holds until the next outermost operation begins.
  void RequestCancel() { m_cancel.Request(); }

 private:
  QStatusBar* StatusBar() const;

  QPointer<QMainWindow> m_mainWindow;
  int m_waitDepth = 0;
  CancelFlag m_cancel;
};

}  // namespace taruvo
