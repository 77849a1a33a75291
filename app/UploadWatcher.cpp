// The UPLOAD/ watch.
#include "app/UploadWatcher.h"

#include <QSocketNotifier>
#include <QTimer>

namespace taruvo {
namespace {

constexpr int kUploadPollMs = 1000;

}  // namespace

UploadWatcher::UploadWatcher(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)) {
  m_poll = new QTimer(this);
  connect(m_poll, &QTimer::timeout, this, [this] { m_changed(); });
}

UploadWatcher::~UploadWatcher() { Stop(); }

// Can be called again to change folder or mode, as the earlier watch is stopped first. The timer
// takes over when polling is asked for or the folder cannot be opened.
void UploadWatcher::Start(const std::filesystem::path& uploadFolder, bool poll) {
  Stop();
  if (!poll && m_watch.Open(uploadFolder)) {
    m_notifier = new QSocketNotifier(m_watch.Fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
      if (m_watch.Drain()) m_changed();
    });
    return;
  }
  m_poll->start(kUploadPollMs);
}

void UploadWatcher::Stop() {
  // The notifier goes before the watch is closed, because it listens on the watch's descriptor.
  delete m_notifier;
  m_notifier = nullptr;
  m_watch.Close();
  m_poll->stop();
}

bool UploadWatcher::Polling() const { return m_poll->isActive(); }

}  // namespace taruvo
