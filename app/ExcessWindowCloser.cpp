// Closing the windows beyond the open-window limit.
#include "app/ExcessWindowCloser.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "app/CTaruvoChildWnd.h"

namespace taruvo {

int CloseExcessWindows(const std::vector<std::uint32_t>& ids, const WorkspaceLookup& lookup, int maxWindows) {
  // The list is chosen first; closing a window may close others or change
  // records, so each frame is looked at again just before it is closed.
  std::vector<QPointer<CTaruvoChildWnd>> frames;
  for (CWSData* record : ExcessWindows(ids, lookup, maxWindows)) {
    frames.emplace_back(static_cast<CTaruvoChildWnd*>(record->frame));
  }
  int closed = 0;
  for (const QPointer<CTaruvoChildWnd>& frame : frames) {
    if (frame && !frame->property("taruvoClosed").toBool() && frame->close()) ++closed;
  }
  // The closed windows go now, so that the area and the counts are right
  // for whatever runs next.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return closed;
}

}  // namespace taruvo
