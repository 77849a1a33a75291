// The tables of mark codes, states, browse modes and strips.
#include "ui/marks/ArticleMarkCodes.h"

namespace taruvo {
namespace {

// Turns mark codes and article flags into the cells of an icon strip, and applies the same flag
// tests to decide where browsing stops. A code of 100 or 200 must first go through
// ResolveModeMark, since the state and column lookups do not know either value. ArticleMarkState
// then gives the row and MarkCellFor joins it with the column from the table below. The functions
// read only their arguments and constant tables, so they share no state.
struct CodeColumn {
  int code;
  int column;
};
constexpr CodeColumn kColumns[] = {
    {kMarkContent, 9}, {kMarkUnread, 6}, {kMarkNew, 7},    {kMarkSearchHit, 0}, {kMarkSavePlanned, 8},
    {kMarkCheck, 1},   {kMarkSpade, 2},  {kMarkHeart, 3},  {kMarkClub, 4},      {kMarkDiamond, 5},
    {kMarkExtra1, 11}, {kMarkExtra2, 10}, {kMarkExtra3, 12}, {kMarkExtra4, 13},
};

struct ModeCode {
  int mode;
  int code;
};
constexpr ModeCode kModes[] = {
    {kModeUnread, kMarkUnread}, {kModeNew, kMarkNew},     {kModeSearch, kMarkSearchHit},
    {kModeSavePlanned, kMarkSavePlanned}, {kModeCheck, kMarkCheck}, {kModeSpade, kMarkSpade},
    {kModeHeart, kMarkHeart},   {kModeClub, kMarkClub},   {kModeDiamond, kMarkDiamond},
    {kModeContent, kMarkContent},
};

int OnWhen(bool on) { return on ? 1 : 0; }

}  // namespace

std::optional<int> MarkColumn(int code) {
  for (const CodeColumn& c : kColumns)
    if (c.code == code) return c.column;
  return std::nullopt;
}

std::optional<MarkCell> MarkCellFor(int code, int state) {
  // A code without a column of its own has one look whatever the state
  // (the title list gives such codes no state at all).
  const std::optional<int> column = MarkColumn(code);
  // This test has to come before the range check: ArticleMarkState gives -1 for code 1, which must
  // still draw column 0, row 2. Code 11000 also has state -1 but owns column 11, so it draws
  // nothing.
  if (!column) return MarkCell{0, kMarkNoColumnRow};
  if (state < 0 || state >= kMarkStripRows) return std::nullopt;
  return MarkCell{*column, state};
}

int BrowseModeMarkCode(int mode) {
  for (const ModeCode& m : kModes)
    if (m.mode == mode) return m.code;
  // The fallback 1 has no entry in kColumns, so MarkCellFor gives it the look without a column.
  return 1;
}

int ResolveModeMark(int code, int currentMode, int previousMode) {
  if (code == kMarkCurrentMode) return BrowseModeMarkCode(currentMode);
  if (code == kMarkPrevMode) return BrowseModeMarkCode(previousMode);
  return code;
}

int ArticleMarkState(int code, const ArticleMarkFacts& f) {
  const uint32_t all = f.flags | f.kindFlags;
  switch (code) {
    case kMarkContent:
      // The order decides when several flags are set: a title-only article that is both on the
      // server and reserved gives 3, and the sent state 5 counts only if neither title-only case
      // matched.
      if ((all & kArticleTitleOnly) && (all & kArticleOnServer)) return 3;
      if ((all & kArticleTitleOnly) && (all & kArticleReserved)) return 4;
      if (all & kKindSent) return 5;
      return OnWhen(f.flags & kArticleHasText);
    case kMarkUnread: return OnWhen(f.flags & kArticleUnread);
    case kMarkNew: return OnWhen(f.isNew);
    case kMarkSearchHit: return OnWhen(f.searchValid && (f.flags & kArticleSearchHit));
    // Inverted on purpose of the flag: state 1 means the saved bit is clear.
    case kMarkSavePlanned: return OnWhen(!(f.flags & kArticleSaved));
    case kMarkCheck: return OnWhen(f.flags & kArticleCheck);
    case kMarkSpade: return OnWhen(f.flags & kArticleSpade);
    case kMarkHeart: return OnWhen(f.flags & kArticleHeart);
    case kMarkClub: return OnWhen(f.flags & kArticleClub);
    case kMarkDiamond: return OnWhen(f.flags & kArticleDiamond);
    default: return -1;
  }
}

bool BrowseModeAccepts(int mode, const ArticleMarkFacts& f, bool skipTitleOnly) {
  // Tested before the mode, so it also holds for modes that the switch accepts by default, such as
  // kModeContent.
  if (skipTitleOnly && !(f.flags & kArticleHasText)) return false;
  switch (mode) {
    case kModeUnread: return f.flags & kArticleUnread;
    case kModeNew: return f.isNew;
    case kModeSearch: return f.searchValid && (f.flags & kArticleSearchHit);
    case kModeSavePlanned: return !(f.flags & kArticleSaved);
    case kModeCheck: return f.flags & kArticleCheck;
    case kModeSpade: return f.flags & kArticleSpade;
    case kModeHeart: return f.flags & kArticleHeart;
    case kModeClub: return f.flags & kArticleClub;
    case kModeDiamond: return f.flags & kArticleDiamond;
    default: return true;
  }
}

MarkStrip MarkStripForFontHeight(int height) {
  if (height < 16) return {396, 10, 11};
  if (height < 24) return {397, 13, 15};
  return {398, 19, 22};
}

}  // namespace taruvo
