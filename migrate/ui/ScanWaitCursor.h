// The wait cursor a room scan's caller begins: it shows while the rooms are
// listed and the scan's dialog is made, and ends when that dialog takes over
// (or when the scan ends without one).
#pragma once

#include <QApplication>
#include <QCursor>

namespace taruvo {

class ScanWaitCursor {
 public:
  ScanWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~ScanWaitCursor() { End(); }
  ScanWaitCursor(const ScanWaitCursor&) = delete;
  ScanWaitCursor& operator=(const ScanWaitCursor&) = delete;

  void End() {
    if (m_shown) QApplication::restoreOverrideCursor();
    m_shown = false;
  }

 private:
  bool m_shown = true;
};

}  // namespace taruvo
