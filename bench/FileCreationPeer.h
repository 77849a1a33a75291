// What the machine itself allows for the file work of the Unicode-cache
// workers, apart from the program: threads that take spool files by an
// atomic counter, read each whole and write a file of a given size beside
// it, in the same folder, with plain system calls and no decoding. Its
// speed-up from 1 to N threads bounds what any pool doing that file work can
// reach here.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace taruvo::bench {

enum class PeerCreate {
  Named,    // open(O_CREAT | O_TRUNC) under the name, write, close
  Unnamed,  // open(O_TMPFILE) in the folder, write, linkat to the name, close
};

inline std::filesystem::path PeerFilePath(const std::filesystem::path& spool) {
  std::filesystem::path path = spool;
  path += ".peer";
  return path;
}

inline void PeerReadWhole(const std::filesystem::path& spool, std::string& bytes) {
  const int fd = ::open(spool.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  bytes.resize(static_cast<size_t>(st.st_size));
  if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

inline void PeerWrite(const std::filesystem::path& path, const std::string& bytes, PeerCreate how) {
  if (how == PeerCreate::Named) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return;
  }
  const int fd = ::open(path.parent_path().c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0 &&
      ::linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    std::abort();
  }
  ::close(fd);
}

// Seconds for `threads` threads to read every spool file and write its peer
// file of sizes[i] bytes (the peer files of an earlier run are removed
// first, outside the time).
inline double RunFileCreationPeer(const std::vector<std::filesystem::path>& spools,
                                  const std::vector<size_t>& sizes, int threads, PeerCreate how) {
  for (const auto& spool : spools) std::filesystem::remove(PeerFilePath(spool));
  ::sync();
  std::atomic<size_t> next{0};
  const auto work = [&] {
    std::string in;
    std::string out;
    for (size_t i = next++; i < spools.size(); i = next++) {
      PeerReadWhole(spools[i], in);
      out.assign(sizes[i], static_cast<char>('a' + in.size() % 26));
      PeerWrite(PeerFilePath(spools[i]), out, how);
    }
  };
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) running.emplace_back(work);
  for (std::thread& thread : running) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace taruvo::bench
