// A named pipe in a file's place and a bounded wait for its reader.
#include "tests/support/PipeInPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace taruvo::test {

bool EndsWithPipeInPlace(const std::filesystem::path& path, const std::function<void()>& work,
                         std::chrono::seconds wait) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  if (::mkfifo(path.c_str(), 0600) != 0) return false;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread worker([&] {
    work();
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ended.notify_all();
  });
  bool inTime = false;
  {
    std::unique_lock<std::mutex> lock(mutex);
    inTime = ended.wait_for(lock, wait, [&] { return done; });
    // Unblocks a reader waiting in open() for a writer, then one waiting in
    // read() for data: each open and close of the other end ends its wait.
    while (!done) {
      lock.unlock();
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      lock.lock();
      ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
  }
  worker.join();
  return inTime;
}

}  // namespace taruvo::test
