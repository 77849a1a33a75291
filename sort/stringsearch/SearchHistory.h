// The history of search strings in SRCHSTR.DAT: one line per entry, most
// recent first, at most 30 entries.
#pragma once

#include <filesystem>
#include <string_view>

#include "foundation/containers/CHistoryStringArray.h"

namespace taruvo {

inline constexpr int kSearchHistoryEntries = 30;
inline constexpr char kSearchHistoryFileName[] = "SRCHSTR.DAT";

// The entries of the newest sound generation, in file order; none when the
// file is missing or unreadable.
void LoadSearchHistory(const std::filesystem::path& dataFolder, CHistoryStringArray& history);
// Writes every entry, each followed by a line feed; false (nothing said)
// when the file could not be written.
[[nodiscard]] bool SaveSearchHistory(const std::filesystem::path& dataFolder, const CHistoryStringArray& history);
// The text moved to the top and made current; the history cut to 30.
void PutSearchTextOnTop(CHistoryStringArray& history, std::u16string_view text);

}  // namespace taruvo
