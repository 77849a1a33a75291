// Charset names of mail (canonical names and aliases) and the code pages
// they stand for. The table is built on first use and only read afterwards,
// so it may be searched from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// ISO-2022-JP recognised by its escapes (it also reads plain ASCII and
// Shift_JIS bytes); also what a name not in the table gives.
inline constexpr int kCodePageJisByEscapes = -1;
// UTF-16 whose byte order comes from its byte-order mark.
inline constexpr int kCodePageUtf16ByBom = -2;

struct CHARSETROW {
  int codePage;
  const char* name;
  // Names separated by commas, blanks around them allowed; null for none.
  const char* aliases;
};

// The 145 rows in their fixed order.
std::span<const CHARSETROW> CharsetRows();

// The code page of a canonical name or alias, compared without regard to
// ASCII case and exactly as passed (no trimming, no language suffix removed);
// kCodePageJisByEscapes when the name is not in the table.
int CharsetNameToCodePage(std::string_view name);
// The row a name belongs to, or null.
const CHARSETROW* FindCharsetEntry(std::string_view name);
// The canonical names in row order.
std::vector<std::string> ListCharsetNames();
// Every name of the table (canonical names and aliases), sorted without regard to case.
std::vector<std::string_view> AllCharsetNames();
// 932, 20127, 50220, 50221, 50222 and 51932.
bool IsJapaneseCodePage(int codePage);

}  // namespace taruvo
