// The watch of UPLOAD/ in the program: the watching thread's signal (after
// changes there, or every second with PollFileUpdate on or when the folder
// cannot be watched) reaches the user-interface thread, which raises the
// flag for the idle pass and asks for one.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

#include "compose/upload/UploadFolderWatch.h"

namespace taruvo {

class UploadWatcher : public QObject {
  Q_OBJECT

 public:
  // changed: runs on the user-interface thread.
  explicit UploadWatcher(std::function<void()> changed, QObject* parent = nullptr);
  ~UploadWatcher() override;

  void Start(const std::filesystem::path& uploadFolder, bool poll);
  // Ends the thread (woken at once) and waits for it.
  void Stop();
  bool Polling() const { return m_watch.Polling(); }
  bool Running() const { return m_watch.Running(); }

 private:
  std::function<void()> m_changed;
  UploadFolderWatch m_watch;
};

}  // namespace taruvo
