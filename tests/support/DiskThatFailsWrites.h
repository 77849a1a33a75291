// A real disk whose writes fail late: a small ext2 file system on a loop
// device whose backing file lies on a tmpfs far smaller than the file
// system. Writes are taken into the cache as usual and fail only in the
// kernel's write-back, once the tmpfs is full, as a failing disk's do.
// Needs root and a loop device; where they are missing, Unavailable() says
// why and the test skips.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestPaths.h"

namespace taruvo::test {

class DiskThatFailsWrites {
 public:
  // Room for about backingMiB of data before the writes start failing.
  explicit DiskThatFailsWrites(int backingMiB = 4);
  ~DiskThatFailsWrites();
  DiskThatFailsWrites(const DiskThatFailsWrites&) = delete;
  DiskThatFailsWrites& operator=(const DiskThatFailsWrites&) = delete;

  // Empty when mounted; else what was missing.
  const std::string& Unavailable() const { return m_unavailable; }
  // The mounted file system's root.
  const std::filesystem::path& Folder() const { return m_mounted; }

 private:
  TempDir m_dir;
  std::filesystem::path m_backing;
  std::filesystem::path m_mounted;
  std::string m_loop;
  bool m_backingMounted = false;
  bool m_fileSystemMounted = false;
  std::string m_unavailable;
};

// What another program does with `sync -f`: flushes the file system that
// holds folder, and so is the first to be told of a failed write-back.
void AnotherProgramFlushes(const std::filesystem::path& folder);

}  // namespace taruvo::test
