// The colour chooser's 16 custom colours (COLORS.DAT): kept between runs so
// that every colour dialog of the fonts-and-colours pages offers the same
// ones.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/NumberText.h"

namespace taruvo {

inline constexpr std::u16string_view kCustomColorsFileName = u"COLORS.DAT";
using CustomColors = std::array<ColorRef, 16>;
// Sixteen short colour lines; the bound leaves ample room for a hand edit
// and refuses a file no save of ours could have made.
inline constexpr uint64_t kMaxCustomColorsFileBytes = 64 * 1024;

// 16 lines "red,green,blue", LF after each.
std::u16string CustomColorsToText(const CustomColors& colors);
// All white, then the lines of text replace the slots in order (lines
// beyond the 16th are skipped).
CustomColors CustomColorsFromLines(const std::vector<std::u16string>& lines);

// COLORS.DAT's colours; all white when the file is missing or unreadable (a
// damaged file is told and kept aside before a save can write over it).
CustomColors LoadCustomColors(const std::filesystem::path& dataFolder);
[[nodiscard]] bool SaveCustomColors(const std::filesystem::path& dataFolder, const CustomColors& colors);

}  // namespace taruvo
