// Makes a folder's entries durable: after a file was created or renamed in
// it, the new name survives a crash only once the folder itself is synced.
#pragma once

#include <filesystem>

namespace taruvo {

// fsync on the folder. True when synced, or when the file system cannot sync
// folders at all; false (errno kept) when the folder cannot be opened or the
// sync failed.
[[nodiscard]] bool SyncFolder(const std::filesystem::path& folder);

}  // namespace taruvo
