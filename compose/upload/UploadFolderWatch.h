// The thread that watches UPLOAD/ for the whole run: after each batch of
// changes there (inotify), or once a second when asked to poll or when the
// folder cannot be watched (or its watch is lost), it raises its signal.
// It touches no file and no data object. Stop wakes it at once in both
// modes and waits for it.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/files/FolderChangeWatch.h"

namespace taruvo {

class UploadFolderWatch {
 public:
  // `raised` runs on the watching thread; it must only set a flag or post.
  // `pollMs` is the polling interval (tests stretch it to tell a stop's
  // wake-up from the next poll).
  explicit UploadFolderWatch(std::function<void()> raised, int pollMs = kPollMs);
  ~UploadFolderWatch();
  UploadFolderWatch(const UploadFolderWatch&) = delete;
  UploadFolderWatch& operator=(const UploadFolderWatch&) = delete;

  // Starts the thread (stopping one that runs). False when no thread could
  // be started (nothing is watched then).
  [[nodiscard]] bool Start(const std::filesystem::path& folder, bool poll);
  void Stop();
  bool Running() const { return m_thread.joinable(); }
  bool Polling() const { return m_polling.load(); }

  static constexpr int kPollMs = 1000;

 private:
  void Run();

  std::function<void()> m_raised;
  int m_pollMs;
  FolderChangeWatch m_watch;
  int m_stopFd = -1;
  std::atomic<bool> m_polling{false};
  std::thread m_thread;
};

}  // namespace taruvo
