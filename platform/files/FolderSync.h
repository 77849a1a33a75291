// Makes a folder's entries durable: after a file was created or renamed in
// it, the new name survives a crash only once the folder itself is synced.
#pragma once

#include <filesystem>

#include "platform/files/OpenedFolder.h"

namespace taruvo {

// fsync on the folder. True when synced, or when the file system cannot sync
// folders at all; false (errno kept) when the folder cannot be opened or the
// sync failed.
[[nodiscard]] bool SyncFolder(const std::filesystem::path& folder);

// One flush (syncfs) makes every file written on a folder's file system
// durable: one disk flush for a whole batch of files instead of one per
// file. The system tells a failed write-back once to each descriptor that
// was open when it happened; one opened after another program's flush had
// already been told would hear nothing, and a batch's lost bytes would be
// taken as written. So this is made before the first write it answers for,
// and each Flush answers for everything written on the file system since
// the one before it (or since this was made).
class FileSystemFlush {
 public:
  explicit FileSystemFlush(const std::filesystem::path& folder);
  FileSystemFlush(const FileSystemFlush&) = delete;
  FileSystemFlush& operator=(const FileSystemFlush&) = delete;

  // True when every write since the last Flush reached the disk; false
  // (errno set) when one failed or the folder could not be opened.
  [[nodiscard]] bool Flush();

 private:
  UniqueFd m_folder;
  int m_openError = 0;
};

}  // namespace taruvo
