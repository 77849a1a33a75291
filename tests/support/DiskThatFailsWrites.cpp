// A loop-mounted ext2 that fails its writes in the write-back.
#include "tests/support/DiskThatFailsWrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace taruvo::test {

namespace {

// Runs a command line built from our own temporary paths; its first line of
// output in firstLine; false when it failed.
bool Run(const std::string& command, std::string* firstLine = nullptr) {
  FILE* out = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (out == nullptr) return false;
  std::array<char, 256> line{};
  const bool read = std::fgets(line.data(), static_cast<int>(line.size()), out) != nullptr;
  const int status = ::pclose(out);
  if (firstLine != nullptr && read) {
    *firstLine = line.data();
    while (!firstLine->empty() && (firstLine->back() == '\n' || firstLine->back() == '\r')) firstLine->pop_back();
  }
  return status == 0;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

DiskThatFailsWrites::DiskThatFailsWrites(int backingMiB) {
  m_backing = m_dir / "backing";
  m_mounted = m_dir / "disk";
  std::filesystem::create_directories(m_backing);
  std::filesystem::create_directories(m_mounted);
  if (::geteuid() != 0 || ::access("/dev/loop-control", F_OK) != 0) {
    m_unavailable = "needs root and a loop device";
    return;
  }
  m_backingMounted = Run("mount -t tmpfs -o size=" + std::to_string(backingMiB) + "m tmpfs " + Quoted(m_backing));
  if (!m_backingMounted) {
    m_unavailable = "cannot mount a tmpfs";
    return;
  }
  // The file system is far larger than its backing; its tables are written
  // now, so that only data written later runs out of room.
  const std::filesystem::path image = m_backing / "image";
  if (!Run("truncate -s 128M " + Quoted(image)) ||
      !Run("mkfs.ext2 -q -F -E lazy_itable_init=0 " + Quoted(image)) ||
      !Run("losetup -f --show " + Quoted(image), &m_loop) || m_loop.empty()) {
    m_unavailable = "cannot make a loop device";
    return;
  }
  m_fileSystemMounted = Run("mount -o errors=continue " + m_loop + " " + Quoted(m_mounted));
  if (!m_fileSystemMounted) m_unavailable = "cannot mount the loop device";
}

DiskThatFailsWrites::~DiskThatFailsWrites() {
  if (m_fileSystemMounted) (void)Run("umount -l " + Quoted(m_mounted));
  if (!m_loop.empty()) (void)Run("losetup -d " + m_loop);
  if (m_backingMounted) (void)Run("umount -l " + Quoted(m_backing));
}

void AnotherProgramFlushes(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::syncfs(fd);
  ::close(fd);
}

}  // namespace taruvo::test
