// The moves between the articles of a mail window.
#include "ui/mailwindow/ArticleNavigator.h"

#include <algorithm>

namespace taruvo {
namespace {

// A mode not listed here, unknown numbers included, sets no filter: PassesModeFilter then takes
// every article.
bool IsMarkMode(int mode) {
  switch (mode) {
    case kModeUnread:
    case kModeNew:
    case kModeSearch:
    case kModeSavePlanned:
    case kModeCheck:
    case kModeSpade:
    case kModeHeart:
    case kModeClub:
    case kModeDiamond: return true;
    default: return false;
  }
}

// The unlock hint that StoreChange::FromHint reads as Kind::Marks; the hint 0, used after mere
// searches, stands for no change.
constexpr int64_t kHintMarksChanged = -3;

}  // namespace

bool ArticleNavigator::IsNavigable(const ArticleMarkFacts& facts) const {
  return !m_settings.skipTitleOnly || (facts.flags & kArticleHasText) != 0;
}

// In a mark mode skipTitleOnly counts as well: a title-only article with the wanted mark is
// refused while that setting is on.
bool ArticleNavigator::PassesModeFilter(const ArticleMarkFacts& facts) const {
  if (!IsMarkMode(m_settings.browseMode)) return true;
  return IsNavigable(facts) && BrowseModeAccepts(m_settings.browseMode, facts, false);
}

bool ArticleNavigator::RowPasses(int row, Test test) {
  const std::optional<ArticleMarkFacts> facts = m_view.RowFacts(row);
  if (!facts) return false;
  switch (test) {
    case Test::Navigable: return IsNavigable(*facts);
    case Test::ModeFilter: return PassesModeFilter(*facts);
    case Test::ModeFilterWithText: return PassesModeFilter(*facts) && (facts->flags & kArticleHasText) != 0;
    // A root is an article without a parent id, so in a store without thread data each row counts
    // as one.
    case Test::ThreadRoot: {
      const std::optional<uint32_t> id = m_view.RowId(row);
      return id && !m_view.ParentId(*id);
    }
  }
  return false;
}

// The direction follows from the two bounds, and equal bounds test nothing. Rows outside the list
// are stepped over, so callers need not check the cursor: on an empty list it is -1, and a
// backward search from -2 to -1 takes one step and returns -1.
int ArticleNavigator::FindRow(int from, int end, Test test) {
  const int step = end >= from ? 1 : -1;
  for (int row = from; row != end; row += step) {
    if (row >= 0 && row < m_view.RowCount() && RowPasses(row, test)) return row;
  }
  return -1;
}

// A row outside the list has no id and gives false, so a cursor of -1 needs no check of its own.
// Needs a lock.
bool ArticleNavigator::IsUnshownAndPasses(int row, Test test) {
  const std::optional<uint32_t> id = m_view.RowId(row);
  return id && *id != m_view.ShownId() && RowPasses(row, test);
}

// Call it with the store unlocked, as ShowRow requires; the searches therefore keep only the row
// number and unlock first.
void ArticleNavigator::MoveTo(int row) {
  m_view.SetCurrentRow(row);
  m_view.ShowRow(row);
}

void ArticleNavigator::ShowCursorRow(int row) {
  // The marks and the other commands on the selected articles that a
  // one-key binding runs after a move are meant for the article it shows.
  // A window opens with its cursor on a row that nothing selects, so
  // showing that row selects it, as every other move does; a selection
  // that already holds it is left as it is.
  if (!m_view.IsRowSelected(row)) m_view.SetCurrentRow(row);
  m_view.ShowRow(row);
}

// Tries three things in order: the cursor row if the lower pane does not show it yet, then a page
// of text, then the next navigable row. The lock is dropped before the first two, since both work
// on the panes, and taken again for the search. A refused lock ends the move without the message.
void ArticleNavigator::ImmediateNext() {
  if (!m_view.LockStore(false)) return;
  const int current = m_view.CurrentRow();
  const bool showCurrent = IsUnshownAndPasses(current, Test::Navigable);
  m_view.UnlockStore(0);
  if (showCurrent) return ShowCursorRow(current);
  if (PageTextDown()) return;
  if (!m_view.LockStore(false)) return;
  const int row = FindRow(current + 1, m_view.RowCount(), Test::Navigable);
  m_view.UnlockStore(0);
  if (row >= 0) return MoveTo(row);
  m_view.NoMoreArticle(true);
}

// Unlike ImmediateNext, this does not offer the cursor row itself first; it pages the text up or
// leaves the row.
void ArticleNavigator::ImmediatePrevious() {
  if (PageTextUp()) return;
  if (!m_view.LockStore(false)) return;
  const int row = FindRow(m_view.CurrentRow() - 1, -1, Test::Navigable);
  m_view.UnlockStore(0);
  if (row >= 0) return MoveTo(row);
  m_view.NoMoreArticle(false);
}

// Without fromCurrent the search starts at row 0 and neither the cursor row nor text paging is
// tried. A refused lock also returns 0, so the caller cannot tell it from an empty search.
int ArticleNavigator::NextInMode(bool fromCurrent) {
  if (!m_view.LockStore(false)) return 0;
  int start = 0;
  if (fromCurrent) {
    const int current = m_view.CurrentRow();
    if (IsUnshownAndPasses(current, Test::ModeFilter)) {
      m_view.UnlockStore(0);
      ShowCursorRow(current);
      return 1;
    }
    m_view.UnlockStore(0);
    if (PageTextDown()) return 1;
    if (!m_view.LockStore(false)) return 0;
    start = current + 1;
  }
  const int row = FindRow(start, m_view.RowCount(), Test::ModeFilter);
  m_view.UnlockStore(0);
  if (row < 0) return 0;
  MoveTo(row);
  return 1;
}

// The range is cut to the list: [10, 15) in a list of 12 rows covers rows 10 and 11. Articles with
// text keep their unread mark, because only title-only ones count as read by being passed over.
// The result names a row only if ClearUnread really took a mark away.
int ArticleNavigator::MarkSkippedRead(int from, int to) {
  if (!m_settings.clearUnread) return -1;
  int last = -1;
  to = std::min(to, m_view.RowCount());
  for (int row = std::max(from, 0); row < to; ++row) {
    const std::optional<ArticleMarkFacts> facts = m_view.RowFacts(row);
    if (!facts || !PassesModeFilter(*facts)) continue;
    if ((facts->flags & kArticleHasText) != 0 || (facts->flags & kArticleUnread) == 0) continue;
    if (m_view.ClearUnread(row)) last = row;
  }
  return last;
}

// Takes the exclusive lock from the start, because MarkSkippedRead may clear marks and a shared
// lock cannot be raised to an exclusive one later. Each path out must unlock exactly once, and
// before ShowRow, which wants no lock held.
int ArticleNavigator::NextInModeExpress(bool fromCurrent) {
  const int current = m_view.CurrentRow();
  // With the cursor scrolled off above the page, the rows on view are not the ones being passed,
  // so the plain move is used and nothing is marked.
  if (fromCurrent && current < m_view.TopRow()) return NextInMode(true);
  if (!m_view.LockStore(true)) return 0;
  const int count = m_view.RowCount();
  if (!fromCurrent) {
    const int row = FindRow(0, count, Test::ModeFilter);
    if (row >= 0) {
      m_view.SetTopRow(row);
      m_view.SetCurrentRow(row);
    }
    m_view.UnlockStore(kHintMarksChanged);
    if (row < 0) return 0;
    m_view.ShowRow(row);
    return 1;
  }
  if (IsUnshownAndPasses(current, Test::ModeFilterWithText)) {
    m_view.UnlockStore(0);
    ShowCursorRow(current);
    return 1;
  }
  if (PageTextDown()) {
    m_view.UnlockStore(0);
    return 1;
  }
  const int top = m_view.TopRow();
  const int pageEnd = std::min(top + m_view.RowsPerPage(), count);
  // The inner max keeps the end from falling below the start, which would turn FindRow into a
  // backward search. With the cursor on row 30 and a page of rows 10 to 19, both bounds become 31
  // and nothing is tested.
  const int onPage = FindRow(current + 1, std::max(pageEnd, current + 1), Test::ModeFilterWithText);
  if (onPage >= 0) {
    (void)MarkSkippedRead(top, onPage);
    m_view.UnlockStore(kHintMarksChanged);
    MoveTo(onPage);
    return 1;
  }
  // No article with text is left on this page, so the whole page counts as passed. With top 10,
  // five rows a page and the cursor on 12, rows 10 to 14 are marked and the search goes on at row
  // 15. There a title-only article qualifies too, and the row found becomes the new top.
  const int lastMarked = MarkSkippedRead(top, top + m_view.RowsPerPage());
  const int row = FindRow(std::max(pageEnd, current + 1), count, Test::ModeFilter);
  if (row >= 0) {
    m_view.SetTopRow(row);
    m_view.SetCurrentRow(row);
    m_view.UnlockStore(kHintMarksChanged);
    m_view.ShowRow(row);
    return 1;
  }
  m_view.UnlockStore(kHintMarksChanged);
  // Nothing follows, yet the cursor still moves to the last row that was marked read. That row is
  // not shown, and the result stays 0.
  if (lastMarked >= 0) m_view.SetCurrentRow(lastMarked);
  return 0;
}

// On an empty list start is -1, equal to the end bound, so the search tests nothing.
int ArticleNavigator::PreviousInMode(bool fromCurrent) {
  int start = m_view.RowCount() - 1;
  if (fromCurrent) {
    if (PageTextUp()) return 1;
    start = m_view.CurrentRow() - 1;
  }
  if (!m_view.LockStore(false)) return 0;
  const int row = FindRow(start, -1, Test::ModeFilter);
  m_view.UnlockStore(0);
  if (row < 0) return 0;
  MoveTo(row);
  return 1;
}

void ArticleNavigator::FirstArticle() {
  if (m_view.RowCount() > 0) MoveTo(0);
}

void ArticleNavigator::LastArticle() {
  if (m_view.RowCount() > 0) MoveTo(m_view.RowCount() - 1);
}

void ArticleNavigator::MoveToThreadRoot(bool forward) {
  if (!m_view.LockStore(false)) return;
  const int current = m_view.CurrentRow();
  const int row = forward ? FindRow(current + 1, m_view.RowCount(), Test::ThreadRoot)
                          : FindRow(current - 1, -1, Test::ThreadRoot);
  m_view.UnlockStore(0);
  if (row >= 0) return MoveTo(row);
  m_view.NoMoreArticle(forward);
}

void ArticleNavigator::NextThreadRoot() { MoveToThreadRoot(true); }
void ArticleNavigator::PreviousThreadRoot() { MoveToThreadRoot(false); }

// Climbs the parents until one has a row in this list, since a parent may have none. If article 40
// answers 30, which has no row, and 30 answers 20, the move goes to 20.
void ArticleNavigator::CommentedArticle() {
  if (!m_view.LockStore(false)) return;
  int found = -1;
  std::optional<uint32_t> id = m_view.RowId(m_view.CurrentRow());
  // A damaged thread could loop: no walk is longer than the store.
  for (int steps = 0; id && found < 0 && steps <= m_view.RowCount(); ++steps) {
    id = m_view.ParentId(*id);
    if (id) found = m_view.RowOfId(*id);
  }
  m_view.UnlockStore(0);
  if (found >= 0) return MoveTo(found);
  m_view.NoMoreArticle(false);
}

// Stays silent when nothing qualifies, unlike the immediate and thread moves.
void ArticleNavigator::MarkedArticle(bool first) {
  if (!m_view.LockStore(false)) return;
  const int count = m_view.RowCount();
  const int row = first ? FindRow(0, count, Test::ModeFilter) : FindRow(count - 1, -1, Test::ModeFilter);
  m_view.UnlockStore(0);
  if (row >= 0) MoveTo(row);
}

// An article already in the lower pane is not shown again.
void ArticleNavigator::ShowCurrentRow() {
  if (!m_view.LockStore(false)) return;
  const int current = m_view.CurrentRow();
  const std::optional<uint32_t> id = m_view.RowId(current);
  m_view.UnlockStore(0);
  if (id && *id != m_view.ShownId()) ShowCursorRow(current);
}

// Only the top row is set; neither the cursor nor the shown article is touched here.
void ArticleNavigator::PageTitleDown() {
  m_view.SetTopRow(std::min(m_view.TopRow() + m_view.RowsPerPage(), m_view.RowCount()));
}

void ArticleNavigator::PageTitleUp() { m_view.SetTopRow(std::max(m_view.TopRow() - m_view.RowsPerPage(), 0)); }

}  // namespace taruvo
