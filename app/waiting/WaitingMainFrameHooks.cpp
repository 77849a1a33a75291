// The recorded hooks of the main frame.
#include "app/waiting/WaitingMainFrameHooks.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingMainFrameHooks::Record(const QString& hook) {
  NoteWaitingUse("WaitingMainFrameHooks");
  m_calls.append(hook);
}

}  // namespace taruvo
