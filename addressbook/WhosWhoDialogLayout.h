// WHOSDLG.DAT: where the Rid'o Zed dialog was, its column widths, sort,
// memo height and whether the memo shows.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

struct WhosWhoDialogLayout {
  static constexpr const char* kFileName = "WHOSDLG.DAT";

  bool hasRect = false;
  std::array<int32_t, 4> rect{};  // left, top, right, bottom
  int32_t groupWidth = 0;
  int32_t nameWidth = 0;
  int32_t addrWidth = 0;
  int32_t sortColumn = 0;
  int32_t descending = 0;
  int32_t memoHeight = 0;
  int32_t memoHeightWanted = 0;
  int32_t showMemo = 1;

  std::u16string ToText() const;
  // Lines that begin with a key (exact case); others are ignored, and a
  // "RectWindow=" or "SortCol=" line without all its numbers too.
  void ReadText(std::u16string_view text);

  // False when the file could not be written.
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder) const;
  // Keeps the values as they are when there is no file.
  void Load(const std::filesystem::path& dataFolder);
};

}  // namespace taruvo
