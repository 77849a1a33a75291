// Mark codes and their cells in the mark icon strips: which column a code
// draws, which row (state) an article's flags give it, what the browse
// modes' codes 100 and 200 stand for, and which strip a font height uses.
#pragma once

#include <cstdint>
#include <optional>

namespace taruvo {

inline constexpr int kMarkCurrentMode = 100;  // the current browse mode's mark
inline constexpr int kMarkPrevMode = 200;     // the previous browse mode's mark
inline constexpr int kMarkContent = 1000;
inline constexpr int kMarkUnread = 1200;
inline constexpr int kMarkNew = 1300;
inline constexpr int kMarkSearchHit = 1400;
inline constexpr int kMarkSavePlanned = 1500;
inline constexpr int kMarkCheck = 1600;
inline constexpr int kMarkSpade = 1700;
inline constexpr int kMarkHeart = 1800;
inline constexpr int kMarkClub = 1900;
inline constexpr int kMarkDiamond = 2000;
inline constexpr int kMarkExtra1 = 11000;
inline constexpr int kMarkExtra2 = 12000;
inline constexpr int kMarkExtra3 = 13000;
inline constexpr int kMarkExtra4 = 14000;
// A code with no column draws this look (column 0, row 2) whatever its state.
inline constexpr int kMarkNoColumnRow = 2;

inline constexpr int kMarkStripColumns = 14;
inline constexpr int kMarkStripRows = 6;

// Browse modes (the settings ViewModeCurrent and ViewModePrev).
inline constexpr int kModeUnread = 100, kModeNew = 200, kModeSearch = 300, kModeSavePlanned = 500,
                     kModeCheck = 600, kModeSpade = 700, kModeHeart = 800, kModeClub = 900,
                     kModeDiamond = 1000, kModeContent = 1100;

// The strip's column of a code; none for a code without a column of its own
// (including 100 and 200, which are resolved first).
std::optional<int> MarkColumn(int code);

struct MarkCell {
  int column;
  int row;
};
// The cell a resolved code and a state draw. A code without a column draws
// column 0 of row 2 whatever the state. For a code with one, a state outside
// 0-5 (the title list passes -1 for the extra columns) names no row: no
// cell, nothing is drawn.
std::optional<MarkCell> MarkCellFor(int code, int state);

// The mark code a browse mode stands for; 1 (a code without a column) for
// an unknown mode.
int BrowseModeMarkCode(int mode);
// Codes 100 and 200 become the current or previous mode's code; others stay.
int ResolveModeMark(int code, int currentMode, int previousMode);

// What the state of an article's mark is read from.
struct ArticleMarkFacts {
  uint32_t flags = 0;      // the index record's flags
  uint32_t kindFlags = 0;  // the store's kind flags for the record
  bool isNew = false;      // not cleared new and received after the clear-new time
  bool searchValid = false;
};
inline constexpr uint32_t kArticleHasText = 0x1, kArticleCheck = 0x4, kArticleSearchHit = 0x10,
                          kArticleSaved = 0x20, kArticleUnread = 0x40, kArticleSpade = 0x100,
                          kArticleHeart = 0x200, kArticleClub = 0x400, kArticleDiamond = 0x800,
                          kArticleOnServer = 0x20000, kArticleReserved = 0x40000,
                          kArticleTitleOnly = 0x80000, kKindSent = 0x10000000;

// The state (row) of a resolved code for an article; -1 for a code without one.
int ArticleMarkState(int code, const ArticleMarkFacts& facts);
// Whether a browse mode's navigation stops at the article; with skipTitleOnly
// only articles with text qualify.
bool BrowseModeAccepts(int mode, const ArticleMarkFacts& facts, bool skipTitleOnly);

struct MarkStrip {
  int id;  // 396, 397 or 398
  int cellWidth;
  int cellHeight;
};
// Below 16 pixels the small strip, 16 to 23 the middle one, 24 and up the large one.
MarkStrip MarkStripForFontHeight(int height);

}  // namespace taruvo
