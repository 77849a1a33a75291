// The import's one-pass deletion of its queue files.
#include "store/files/QueueFileDeletion.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

namespace taruvo {

namespace {

// Below this many files per thread another thread costs more than it saves.
constexpr size_t kFilesPerDeletionThread = 32;
// The threads mostly wait for the device (the final release of a file's
// blocks happens outside the folder's lock), so there are more of them than
// cores: on a disk that discards freed blocks at once, 8 threads delete about
// 7 times and 32 threads about 11 times as fast as one.
constexpr int kMaxDeletionThreads = 32;

int DeletionThreads(size_t files, int wanted) {
  if (wanted <= 0) wanted = kMaxDeletionThreads;
  const size_t useful = (files + kFilesPerDeletionThread - 1) / kFilesPerDeletionThread;
  return static_cast<int>(std::clamp<size_t>(useful, 1, static_cast<size_t>(std::max(wanted, 1))));
}

// The files shared out to the threads, and how many are done.
class DeletionRun {
 public:
  DeletionRun(int folder, const std::vector<QueueFileIdentity>& files) : m_folder(folder), m_files(files) {}

  // Takes files until none is left.
  void Work() {
    for (size_t at = m_next.fetch_add(1); at < m_files.size(); at = m_next.fetch_add(1)) {
      DeleteQueueFile(m_folder, m_files[at]);
      {
        std::lock_guard lock(m_mutex);
        ++m_done;
      }
      m_changed.notify_one();
    }
  }

  // Calls afterEach once per finished file until all are finished.
  void Report(const std::function<void()>& afterEach) {
    size_t reported = 0;
    while (reported < m_files.size()) {
      size_t done = 0;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done > reported; });
        done = m_done;
      }
      for (; reported < done; ++reported) {
        if (afterEach) afterEach();
      }
    }
  }

 private:
  const int m_folder;
  const std::vector<QueueFileIdentity>& m_files;
  std::atomic<size_t> m_next{0};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  size_t m_done = 0;
};

}  // namespace

bool DeleteQueueFiles(int folder, const std::vector<QueueFileIdentity>& files, const std::function<void()>& afterEach,
                      int workers) {
  if (files.empty()) return true;
  DeletionRun run(folder, files);
  std::vector<std::thread> threads;
  const int count = DeletionThreads(files.size(), workers);
  if (count > 1) {
    try {
      for (int i = 0; i < count; ++i) threads.emplace_back([&run] { run.Work(); });
    } catch (const std::system_error&) {
      // Fewer threads (or none): the calling thread does the rest below.
    }
  }
  if (threads.empty()) {
    for (const QueueFileIdentity& file : files) {
      DeleteQueueFile(folder, file);
      if (afterEach) afterEach();
    }
  } else {
    run.Report(afterEach);
    for (std::thread& thread : threads) thread.join();
  }
  return fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace taruvo
