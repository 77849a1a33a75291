// Reading and replacing the editor's files: a bounded whole-file read, and
// the draft write that never loses the previous draft (a private sibling,
// synced, renamed over it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

enum class FileReadResult { Read, CannotOpen, TooLarge };

// Reads the whole regular file when it holds at most limit bytes.
FileReadResult ReadFileLimited(const std::filesystem::path& path, uint64_t limit, std::string& bytes);

// Replaces path with bytes: the new content goes to a sibling created 0600,
// which is synced and renamed over path, and the folder is synced. False when
// any step failed; the old file is then untouched. Kill points as the
// store's replacements ("replace-write", "replace-sync", "replace-rename",
// "replace-folder-sync").
[[nodiscard]] bool ReplaceDraftFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace taruvo
