// Closing the windows beyond the open-window limit.
#include "app/frames/ExcessWindowCloser.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <vector>

#include "app/frames/CTaruvoChildWnd.h"

namespace taruvo {

const WorkspaceWindowState* RecordWindowLookup::Find(std::uint32_t id) const {
  const CWSData* record = m_find(id);
  if (!record) return nullptr;
  WorkspaceWindowState& state = m_states[id];
  state.open = record->open != 0;
  state.hasFrame = record->frame != nullptr;
  state.countsToLimit = record->ninth != 0;
  return &state;
}

int CloseExcessWindows(const CWSList& list, const RecordWindowLookup& records, int maxWindows) {
  // The list is chosen first; closing a window may close others, so each
  // frame is looked at again just before it is closed.
  std::vector<QPointer<CTaruvoChildWnd>> frames;
  for (std::uint32_t id : list.ExcessWindows(records, maxWindows)) {
    if (CWSData* record = records.Record(id)) frames.emplace_back(static_cast<CTaruvoChildWnd*>(record->frame));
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
