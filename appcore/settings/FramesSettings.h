// FRAMES.DAT: the main frame's placement and the state of its bars, one
// "KEY=number" line each, kept in the data folder's two-generation container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace taruvo {

struct FramesSettings {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  // Values a file lacks keep these: a normal, unminimised frame with its
  // status bar shown.
  std::int32_t iconic = 0;
  std::int32_t maximized = 0;
  std::int32_t toolbar = 1;
  // Only files of older versions hold it; read, never written.
  std::optional<std::int32_t> buttonSize;
  std::int32_t statusbar = 1;
  std::int32_t walkbar = 1;
  std::int32_t tccInBar = 1;
  std::int32_t tccDialogBar = 1;
  std::int32_t tccDialogBarWidth = 200;

  bool operator==(const FramesSettings&) const = default;
};

// Applies one line; lines that match no key (letter case counts) change nothing.
void ParseFramesLine(std::u16string_view line, FramesSettings& settings);
// The twelve written lines, each ending in a line feed.
std::u16string FormatFramesText(const FramesSettings& settings);

// Reads FRAMES.DAT from the folder over `settings`. False, with the values
// left as they were and a line on standard error for a damaged file, when
// no generation could be read.
[[nodiscard]] bool LoadFramesSettings(const std::filesystem::path& dataFolder,
                                      FramesSettings& settings);
// Writes FRAMES.DAT; false when it could not be written (nobody is told).
[[nodiscard]] bool SaveFramesSettings(const std::filesystem::path& dataFolder,
                                      const FramesSettings& settings);

inline constexpr char kFramesFileName[] = "FRAMES.DAT";

}  // namespace taruvo
