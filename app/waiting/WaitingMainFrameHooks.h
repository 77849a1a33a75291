// Stands in for the main frame's hooks until the application sets them
// (writing the workspace, closing the windows beyond the limit, the n-th
// mailbox's window, showing the control center): each records its call, by
// the hook's name, and does nothing else. The frame sets each of those hooks
// the application leaves empty to one of these. A further window on one
// mailbox has no stand-in: its command stays greyed without its hook.
#pragma once

#include <QString>
#include <QStringList>

namespace taruvo {

class WaitingMainFrameHooks {
 public:
  void SaveWorkspace() { Record("saveWorkspace"); }
  void CloseExcessWindows() { Record("closeExcessWindows"); }
  void OpenNthMailbox(int /*n*/) { Record("openNthMailbox"); }
  void ShowControlCenter() { Record("showControlCenter"); }

  const QStringList& Calls() const { return m_calls; }

 private:
  void Record(const QString& hook);

  QStringList m_calls;
};

}  // namespace taruvo
