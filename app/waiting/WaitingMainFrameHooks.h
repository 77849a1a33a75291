// Stands in for the main frame's hooks into parts not built yet (the
// control center, the mailbox tree's windows, the toolbar dialog, the
// workspace list, closing the windows beyond the limit, a second view of a
// document): each records its call, by the hook's name, and does nothing else.
#pragma once

#include <QString>
#include <QStringList>

#include "app/MainFrameHooks.h"

namespace taruvo {

class WaitingMainFrameHooks {
 public:
  // Sets each of those hooks that is still empty to a stand-in recording
  // here; the application and tests set the real ones afterwards.
  void FillUnset(MainFrameHooks& hooks);
  const QStringList& Calls() const { return m_calls; }

 private:
  void Record(const QString& hook);

  QStringList m_calls;
};

}  // namespace taruvo
