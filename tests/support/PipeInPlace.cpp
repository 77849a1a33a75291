// A named pipe in a file's place and a bounded wait for its reader.
#include "tests/support/PipeInPlace.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace taruvo::test {

namespace {

// Runs work on a thread of its own and waits up to wait for it; then frees
// a reader or writer blocked on the pipe at pipe by opening its other end
// until work ends. late, when given, is set once the wait is over. Without
// a pipe nothing can free work (a reader of a device), so the test program
// then reports it and stops instead of hanging.
bool EndsWithin(const std::filesystem::path* pipe, const std::function<void()>& work, std::chrono::seconds wait,
                std::atomic<bool>* late = nullptr) {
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
    if (!inTime && late != nullptr) *late = true;
    if (!inTime && pipe == nullptr) {
      std::fprintf(stderr, "FAILED: work did not end within %llds (it reads a device without end?)\n",
                   static_cast<long long>(wait.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
    // Unblocks a reader waiting in open() for a writer, then one waiting in
    // read() for data: each open and close of the other end ends its wait.
    // A writer waiting in open() for a reader gets one for a while, which
    // takes what it writes.
    while (!done) {
      lock.unlock();
      const int reader = ::open(pipe->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      const int fd = ::open(pipe->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      lock.lock();
      ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
      if (reader >= 0) ::close(reader);
    }
  }
  worker.join();
  return inTime;
}

}  // namespace

bool EndsWithPipeInPlace(const std::filesystem::path& path, const std::function<void()>& work,
                         std::chrono::seconds wait) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  if (::mkfifo(path.c_str(), 0600) != 0) return false;
  return EndsWithin(&path, work, wait);
}

bool EndsWhilePipeSwapsIn(const std::filesystem::path& path, std::string_view bytes,
                          const std::function<void()>& work, int rounds, std::chrono::seconds wait) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The pipe trades places with the file under a second name; a third name
  // stays on the pipe, for freeing a reader wherever the pipe is then.
  std::filesystem::path other = path;
  other += ".swapping";
  std::filesystem::path anchor = path;
  anchor += ".pipe";
  std::filesystem::remove(other);
  std::filesystem::remove(anchor);
  if (::mkfifo(anchor.c_str(), 0600) != 0 || ::link(anchor.c_str(), other.c_str()) != 0) return false;
  std::atomic<bool> stop{false};
  std::atomic<bool> late{false};
  std::thread swapper([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      (void)::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    }
  });
  const bool inTime = EndsWithin(
      &anchor, [&] { for (int i = 0; i < rounds && !late; ++i) work(); }, wait, &late);
  stop = true;
  swapper.join();
  if (std::filesystem::is_fifo(path)) {
    (void)::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
  }
  std::filesystem::remove(other);
  std::filesystem::remove(anchor);
  return inTime;
}

void MakeFolderAt(const std::filesystem::path& path) { std::filesystem::create_directory(path); }

void MakeDanglingLinkAt(const std::filesystem::path& path) {
  std::filesystem::path gone = path.filename();
  gone += ".gone";
  std::filesystem::create_symlink(gone, path);
}

PathMaker MakeFileWith(std::string bytes) {
  return [bytes = std::move(bytes)](const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
}

PathMaker MakeLinkTo(std::filesystem::path target) {
  return [target = std::move(target)](const std::filesystem::path& path) {
    std::filesystem::create_symlink(target, path);
  };
}

void MakeSocketAt(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (fd < 0 || name.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "no socket at %s\n", name.c_str());
    std::abort();
  }
  name.copy(address.sun_path, name.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "no socket at %s\n", name.c_str());
    std::abort();
  }
  // The socket's name stays in the folder after its descriptor is closed.
  ::close(fd);
}

std::vector<NoFileKind> NoRegularFileKinds() {
  return {{"link to /dev/zero", MakeLinkTo("/dev/zero")},
          {"link to /dev/urandom", MakeLinkTo("/dev/urandom")},
          {"pipe", {}},
          {"socket", MakeSocketAt}};
}

void EndsWithinOrStops(const std::function<void()>& work, std::chrono::seconds wait) {
  (void)EndsWithin(nullptr, work, wait);
}

bool EndsWithMadeAt(const std::filesystem::path& path, const PathMaker& make, const std::function<void()>& work) {
  if (!make) return EndsWithPipeInPlace(path, work);
  make(path);
  EndsWithinOrStops(work);
  return true;
}

}  // namespace taruvo::test
