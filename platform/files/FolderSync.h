// Makes a folder's entries durable: after a file was created or renamed in
// it, the new name survives a crash only once the folder itself is synced.
#pragma once

#include <filesystem>

namespace taruvo {

// fsync on the folder. True when synced, or when the file system cannot sync
// folders at all; false (errno kept) when the folder cannot be opened or the
// sync failed.
[[nodiscard]] bool SyncFolder(const std::filesystem::path& folder);

// Every file written on the file system that holds folder reaches the disk
// (syncfs): one flush for a whole batch of files instead of one per file.
// False when the folder cannot be opened or the sync failed.
[[nodiscard]] bool SyncFileSystemOf(const std::filesystem::path& folder);

}  // namespace taruvo
