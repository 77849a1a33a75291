// The UPLOAD/ watch.
#include "app/compose/UploadWatcher.h"

#include <QMetaObject>
#include <cstdio>

namespace taruvo {

UploadWatcher::UploadWatcher(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_watch([this] {
        // From the watching thread; a call still queued when this object
        // goes is dropped with it.
        QMetaObject::invokeMethod(this, [this] { m_changed(); }, Qt::QueuedConnection);
      }) {}

UploadWatcher::~UploadWatcher() { Stop(); }

void UploadWatcher::Start(const std::filesystem::path& uploadFolder, bool poll) {
  if (!m_watch.Start(uploadFolder, poll)) {
    std::fprintf(stderr, "taruvo: the UPLOAD folder cannot be watched; drafts changed outside are seen at start\n");
  }
}

void UploadWatcher::Stop() { m_watch.Stop(); }

}  // namespace taruvo
