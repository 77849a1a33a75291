// The history of search strings in SRCHSTR.DAT: one line per entry, most
// recent first, at most 30 entries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "foundation/containers/CHistoryStringArray.h"

namespace taruvo {

inline constexpr int kSearchHistoryEntries = 30;
// The longest entry kept, in UTF-16 units: a text of a page is never sought
// again by choosing it from the list, and a longer one, written as UTF-8,
// could pass the longest line the file's reader takes whole and come back
// split into several entries.
inline constexpr size_t kMaxSearchHistoryEntryUnits = 4096;
inline constexpr char kSearchHistoryFileName[] = "SRCHSTR.DAT";

// The entries of the newest sound generation, in file order, each cut to
// kMaxSearchHistoryEntryUnits; none when the file is missing or unreadable.
void LoadSearchHistory(const std::filesystem::path& dataFolder, CHistoryStringArray& history);
// Writes every entry, each followed by a line feed; false (nothing said)
// when the file could not be written.
[[nodiscard]] bool SaveSearchHistory(const std::filesystem::path& dataFolder, const CHistoryStringArray& history);
// The text (cut to kMaxSearchHistoryEntryUnits) moved to the top and made
// current; the history cut to 30.
void PutSearchTextOnTop(CHistoryStringArray& history, std::u16string_view text);

}  // namespace taruvo
