// A plain unbuffered file that always opens with full sharing and asks the
// user to retry when another open holds the file, for code that reads or
// writes whole files in its own chunks (copies, object archives). It reads
// regular files only: a pipe, a device or a socket in a file's place is
// refused at once (EINVAL), never waited on.
#pragma once

#include <cstdint>
#include <filesystem>

#include "foundation/files/CFileMode.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileHandle.h"

namespace taruvo {

class CCFile : public CFileMode {
 public:
  enum SeekPosition : uint32_t { begin = 0, current = 1, end = 2 };
  // Our own mode bit: refuse to open through a symbolic link.
  static constexpr uint32_t modeNoFollow = 0x100000;

  CCFile() = default;
  // Closes an open file; never throws.
  ~CCFile() = default;
  CCFile(const CCFile&) = delete;
  CCFile& operator=(const CCFile&) = delete;

  // OpenShared; when that fails for a write, PrepareWritePath and, if it
  // changed something, one more OpenShared (a missing file without
  // modeCreate gets neither). On failure error (when given)
  // receives the cause. Never throws.
  [[nodiscard]] bool Open(const std::filesystem::path& path, uint32_t mode, CFileException* error = nullptr);
  // Opens with the share bits replaced by full sharing. Only modeCreate
  // creates a file: without it a missing file fails with fileNotFound,
  // for writes as for reads. A sharing violation asks
  // PromptSharingViolation and retries as often as the user asks.
  [[nodiscard]] bool OpenShared(const std::filesystem::path& path, uint32_t mode, CFileException* error = nullptr);
  bool IsOpen() const { return m_handle.IsOpen(); }
  const std::filesystem::path& GetFilePath() const { return m_path; }
  // The open file's descriptor (-1 when closed), for mapping it.
  int Descriptor() const { return m_handle.Descriptor(); }

  // The operations below raise CFileException when the file fails them.
  // Bytes read; 0 at the end.
  uint32_t Read(void* buffer, uint32_t count);
  void Write(const void* buffer, uint32_t count);
  // A position before the start raises badSeek.
  uint64_t Seek(int64_t offset, uint32_t from);
  void SeekToBegin() { Seek(0, begin); }
  uint64_t SeekToEnd() { return Seek(0, end); }
  uint64_t GetPosition() const { return m_handle.Tell(); }
  uint64_t GetLength();
  // The file becomes length bytes long and the position moves there.
  void SetLength(uint64_t length);
  // Writes the file's data to the disk.
  void Flush();
  void Close() { m_handle.Close(); }

 private:
  // One open as the mode's share bits say, no retry.
  bool OpenOnce(const std::filesystem::path& path, uint32_t mode, CFileException* error);
  [[noreturn]] void Throw(int osError) const;

  FileHandle m_handle;
  std::filesystem::path m_path;
};

// The mode with the deny bits replaced by shareDenyNone and modeNoInherit,
// for callers that open a file of their own and want full sharing.
[[nodiscard]] uint32_t SharedOpenMode(uint32_t mode);

}  // namespace taruvo
