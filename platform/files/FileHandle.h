// An open file with its own file pointer and Windows-style share modes, which
// other opens of this program honour through advisory locks (ShareLocks.h).
// Files it creates are 0600; the descriptor is never inherited by children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace taruvo {

class FileHandle {
 public:
  // Every open can read (the share locks need a readable descriptor).
  enum class Access { Read, ReadWrite };
  enum class Creation {
    OpenExisting,  // fails when the file is missing
    OpenAlways,    // creates a missing file, keeps the content of an existing one
    CreateAlways,  // creates a missing file, empties an existing one
  };
  // What this open refuses to share with later opens (and what earlier opens
  // must not be doing for this one to succeed).
  // kUnshared takes no share locks at all: for a file no other open can
  // hold (one this process wrote and alone reads, such as a spool file
  // handed to a cache worker), where the locks would only cost system calls.
  enum Deny : unsigned { kDenyNone = 0, kDenyRead = 1, kDenyWrite = 2, kDenyAll = 3, kUnshared = 4 };

  struct OpenResult {
    bool ok = false;
    // Another open of this program holds the file in a conflicting way.
    bool sharingViolation = false;
    // errno when the open failed for any other reason.
    int osError = 0;
    explicit operator bool() const { return ok; }
  };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Opens path; an open handle is closed first. A directory is refused
  // (EISDIR). With followLinks false a symbolic link at path is refused
  // (ELOOP). No open waits for a pipe's other end (a pipe opened for
  // writing without a reader fails with ENXIO, and reads and writes of an
  // opened pipe fail with ESPIPE). With regularOnly anything but a regular
  // file is refused (EINVAL). CreateAlways empties the file only after the
  // share check passed.
  [[nodiscard]] OpenResult Open(const std::filesystem::path& path, Access access, unsigned deny,
                                Creation creation, bool followLinks = true, bool regularOnly = false);
  // Closes the descriptor, which drops its share locks.
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to count bytes at the file pointer and advances it; fewer only
  // at the end of the file. Nothing on failure (errno in LastError()).
  [[nodiscard]] std::optional<size_t> Read(void* buffer, size_t count);
  // Writes all count bytes at the file pointer and advances it; false when
  // not every byte was written (errno in LastError()).
  [[nodiscard]] bool Write(const void* buffer, size_t count);
  // Moves the file pointer; no I/O happens.
  void Seek(uint64_t offset) { m_pointer = offset; }
  uint64_t Tell() const { return m_pointer; }

  [[nodiscard]] std::optional<uint64_t> Size();
  // Cuts or extends the file to length bytes (new bytes are zero).
  [[nodiscard]] bool SetEnd(uint64_t length);
  // Writes the file's data to the disk. Files that cannot be synced (pipes,
  // devices) count as synced.
  [[nodiscard]] bool Sync();
  // Starts writing the dirty pages to the disk without waiting; a hint only.
  void StartWriteBack();
  // Waits until the bytes from offset on for length are on the disk and
  // lets the system drop them from its cache; this neither makes them
  // durable nor changes what the file holds. False (errno in LastError())
  // when the disk failed a write of the file: the system tells that once
  // only, so a later Sync would no longer report it.
  [[nodiscard]] bool ForgetWritten(uint64_t offset, uint64_t length);

  int LastError() const { return m_lastError; }
  int Descriptor() const { return m_fd; }

 private:
  bool Fail();

  int m_fd = -1;
  uint64_t m_pointer = 0;
  int m_lastError = 0;
};

}  // namespace taruvo
