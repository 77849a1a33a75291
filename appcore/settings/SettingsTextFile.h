// Whole-file reading and writing of the small text settings files of the
// data folder (FRAMES.DAT, TOOLBARS.DAT), over the two-generation container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// The largest of these files read: each holds a few dozen short lines, so
// a larger one is damaged.
inline constexpr uint64_t kMaxSmallSettingsFileBytes = 1024 * 1024;

// The lines of the file, or nothing when no generation could be read; a
// file whose generations exist but are damaged (or too large) also gets a
// line on standard error saying that `fallback` is used, and is kept aside
// before a save can write over it.
std::optional<std::vector<std::u16string>> ReadSettingsTextFile(const std::filesystem::path& dataFolder,
                                                                 std::string_view name,
                                                                 std::string_view fallback);
// Replaces the file with the text; false when it could not be written.
[[nodiscard]] bool WriteSettingsTextFile(const std::filesystem::path& dataFolder, std::string_view name,
                                         std::u16string_view text);

}  // namespace taruvo
