// The watch of UPLOAD/: every change there (or, with PollFileUpdate on or
// when the folder cannot be watched, every second) raises the flag for the
// idle pass, which then looks at the drafts again.
#pragma once

#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>

#include "platform/FolderChangeWatch.h"

class QSocketNotifier;
class QTimer;

namespace taruvo {

class UploadWatcher : public QObject {
  Q_OBJECT

 public:
  // changed: raises the flag and asks for an idle pass.
  explicit UploadWatcher(std::function<void()> changed, QObject* parent = nullptr);
  ~UploadWatcher() override;

  void Start(const std::filesystem::path& uploadFolder, bool poll);
  void Stop();
  bool Polling() const;

 private:
  std::function<void()> m_changed;
  FolderChangeWatch m_watch;
  QSocketNotifier* m_notifier = nullptr;
  QTimer* m_poll = nullptr;
};

}  // namespace taruvo
