// Replacing a file so that a crash or a full disk at any moment leaves either
// the old file or the new one, never a torn one: the new bytes go to a
// sibling, which is synced and renamed over the file, and then the folder is
// synced.
#pragma once

#include <filesystem>
#include <string_view>

namespace taruvo {

// The sibling a replacement is written to first: the name with ".tmp" added.
std::filesystem::path ReplacementSibling(const std::filesystem::path& path);

// Writes bytes to path through the sibling. False when any step failed; the
// old file is then as it was and the sibling is gone. Kill points:
// "replace-write", "replace-sync", "replace-rename", "replace-folder-sync".
[[nodiscard]] bool ReplaceFileSafely(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes to a new file at path (replacing one left there), synced, and
// syncs its folder. False when any step failed; the file is then removed.
[[nodiscard]] bool WriteSyncedFile(const std::filesystem::path& path, std::string_view bytes);

// Renames source over target and syncs the folder; false when the rename
// failed (both left as they were) or the folder could not be synced.
[[nodiscard]] bool RenameDurably(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace taruvo
