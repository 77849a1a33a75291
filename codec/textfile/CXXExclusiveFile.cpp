// Newly created files: saved attachments, the text output.
#include "codec/textfile/CXXExclusiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "codec/textfile/SiblingFileWrite.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/UnnamedFiles.h"

namespace taruvo {

namespace {

// Supplies CXXFile with storage over a descriptor that is created new, either under a name that
// must not exist yet or nameless inside a folder. The constructor gives the base class an opener;
// OpenUnnamedIn sets the flag and mode which that opener reads, then runs the base Open with the
// folder as its path. The ExclusiveFile closes the descriptor, while the outer class keeps a copy
// of the number so that LinkTo can name the file while it is open.
class ExclusiveFile final : public RawFile {
 public:
  explicit ExclusiveFile(int fd) : m_fd(fd) {}
  ~ExclusiveFile() override { ::close(m_fd); }
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    for (;;) {
      const ssize_t got = ::pread(m_fd, buffer, count, static_cast<off_t>(offset));
      if (got >= 0) return static_cast<uint32_t>(got);
      if (errno != EINTR) return std::nullopt;
    }
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    const auto* bytes = static_cast<const char*>(buffer);
    // pwrite may store less than asked: when 4096 of 10000 bytes go out, the next turn writes the
    // other 5904 at offset + 4096. A result of 0 counts as failure, so the loop cannot spin.
    while (count > 0) {
      const ssize_t done = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      bytes += done;
      count -= static_cast<uint32_t>(done);
      offset += static_cast<uint64_t>(done);
    }
    return true;
  }
  std::optional<uint64_t> Size() override {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
  }
  bool Resize(uint64_t length) override { return ::ftruncate(m_fd, static_cast<off_t>(length)) == 0; }
  bool Sync() override {
    CountSiblingSync();
    return ::fsync(m_fd) == 0;
  }

 private:
  const int m_fd;
};

}  // namespace

CXXExclusiveFile::CXXExclusiveFile()
    : CXXFile(kFileBlockSize, [this](const std::filesystem::path& path, uint32_t) -> std::unique_ptr<RawFile> {
        const int fd = m_unnamed ? OpenUnnamedFile(path, m_mode)
                                 : ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        m_fd = fd;
        if (fd < 0) {
          m_error = errno;
          return nullptr;
        }
        if (m_unnamed) (void)::fchmod(fd, m_mode);  // the umask does not narrow a kept mode
        return std::make_unique<ExclusiveFile>(fd);
      }) {}

bool CXXExclusiveFile::OpenUnnamedIn(const std::filesystem::path& folder, unsigned mode) {
  m_unnamed = true;
  m_mode = mode & 07777;
  const bool opened = CXXFile::Open(folder, 0);
  // Cleared whether or not the open succeeded, so a later Open on this object creates a named file
  // again.
  m_unnamed = false;
  return opened;
}

int CXXExclusiveFile::LinkTo(const std::filesystem::path& path) {
  // Nothing here resets m_fd on close, so IsOpen decides whether the number still means this file.
  if (!IsOpen() || m_fd < 0) return EBADF;
  return LinkUnnamedFile(m_fd, path) ? 0 : errno;
}

}  // namespace taruvo
