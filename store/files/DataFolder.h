// The data folder every store file lives under. Stores name their files by
// keys relative to it, with "/" and the fixed spelling of their format
// ("LOG/L0000012.IDX"); the folder itself is made canonical once, so that
// two spellings of it never give two stores of one file.
#pragma once

#include <filesystem>

namespace taruvo {

// Canonicalises folder with realpath and makes it the data folder. False
// (nothing changed) when the folder cannot be resolved.
[[nodiscard]] bool SetDataFolder(const std::filesystem::path& folder);
// The canonical data folder; empty until set.
const std::filesystem::path& DataFolder();
// The data folder joined with a key path.
std::filesystem::path StoreFilePath(const std::filesystem::path& keyPath);

}  // namespace taruvo
