// A test-only report of what the program's windows show, for the tests that
// drive the whole program under Xvfb: the X tools see the top-level windows
// only, not the child windows inside the main frame's area nor the panes in
// them. Off unless the environment variable TARUVO_WINDOW_REPORT names a
// file; then, whenever a file of that name with ".request" appended
// appears, the report is written to the named file (beside it first, then
// renamed over it) and the request is removed. The report is JSON: the
// screen, the main frame, its area and the control center's bar beside it,
// the mailbox tree's rows, every child window of the area (kind, title,
// geometry, state, usable size, title bar height, panes; a mailbox list's
// rows with a point on each and on each of its mark icons) and every other
// shown top-level window with its buttons (whether each is enabled, and a
// check box's tick), its keyboard (the control with the focus, the current
// tabs, the shown labels' texts) and its X window, and how often each
// event's sound has played. Timers run inside modal loops, so a report is
// written while a question waits for its answer too.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QTimer;

namespace taruvo {

class WindowReport final : public QObject {
 public:
  // Reads the variable; with none set the object does nothing.
  WindowReport();
  ~WindowReport() override;
  WindowReport(const WindowReport&) = delete;
  WindowReport& operator=(const WindowReport&) = delete;

  // The report on the windows shown now.
  static QJsonObject Describe();

 private:
  void AnswerRequest();

  QString m_path;
  QTimer* m_timer = nullptr;
};

}  // namespace taruvo
