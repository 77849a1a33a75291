// The recorded hooks of the main frame.
#include "app/waiting/WaitingMainFrameHooks.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingMainFrameHooks::Record(const QString& hook) {
  NoteWaitingUse("WaitingMainFrameHooks");
  m_calls.append(hook);
}

void WaitingMainFrameHooks::FillUnset(MainFrameHooks& hooks) {
  if (!hooks.saveWorkspace) hooks.saveWorkspace = [this] { Record("saveWorkspace"); };
  if (!hooks.closeExcessWindows) hooks.closeExcessWindows = [this] { Record("closeExcessWindows"); };
  if (!hooks.openNthMailbox) hooks.openNthMailbox = [this](int) { Record("openNthMailbox"); };
  if (!hooks.showControlCenter) hooks.showControlCenter = [this] { Record("showControlCenter"); };
  if (!hooks.runToolBarDialog) {
    hooks.runToolBarDialog = [this](CToolBarCustomizeData&) {
      Record("runToolBarDialog");
      return false;
    };
  }
  if (!hooks.openNewWindow) hooks.openNewWindow = [this] { Record("newWindow"); };
}

}  // namespace taruvo
