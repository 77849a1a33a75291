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

namespace {

// Drops the key events delivered while it is installed.
class KeyDropper final : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void DropPendingKeys() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  KeyDropper dropper;
  application->installEventFilter(&dropper);
  // What the window system and the program hold for delivery now is
  // delivered, the keys among it to no one.
  QCoreApplication::processEvents();
  application->removeEventFilter(&dropper);
}

int CloseExcessWindows(const CWSList& list, const RecordWindowLookup& records, int maxWindows,
                       const std::function<bool()>& idlePass) {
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
  for (int round = 0; round < 10 && idlePass && idlePass(); ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Keys typed meanwhile reach none.
  DropPendingKeys();
  return closed;
}

}  // namespace taruvo
