/*
 * Keeps a trail of room and article pairs with one index marking the current entry. Recording cuts
 * off what lies after the index and appends, so the new entry becomes both last and current. Going
 * back or forward asks the windows to show entries, stepping past those that fail, with recording
 * suspended meanwhile. Removal compacts the trail and shifts the index, which is -1 when the trail
 * is empty.
 */
#include "appcore/browse/CTAHistory.h"

#include <algorithm>
#include <unordered_set>

namespace taruvo {

void CTAHistory::Add(uint32_t roomId, uint32_t articleId) {
  if (m_suspended > 0) return;
  // Drops the forward entries before the duplicate test, so showing the current article again also
  // ends the way forward.
  m_items.resize(static_cast<size_t>(m_position + 1));
  const TAHISTORYITEM item{roomId, articleId};
  if (m_position >= 0 && m_items[static_cast<size_t>(m_position)] == item) return;
  m_items.push_back(item);
  m_position = static_cast<int32_t>(m_items.size()) - 1;
  if (m_items.size() >= kCutAt) {
    // At 8705 entries, 513 go from the front and the position moves from 8704 to 8191. Cutting in
    // bulk avoids shifting the vector on each later Add.
    const size_t dropped = m_items.size() - kKeptEntries;
    m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(dropped));
    m_position = std::max<int32_t>(-1, m_position - static_cast<int32_t>(dropped));
  }
}

bool CTAHistory::IsCurrentShown(BrowseHistoryWindows& windows) const {
  // Without a current entry there is nothing to return to, so the callers look at the neighbours
  // alone.
  if (m_position < 0 || static_cast<size_t>(m_position) >= m_items.size()) return true;
  const TAHISTORYITEM& item = m_items[static_cast<size_t>(m_position)];
  return windows.IsShowing(item.roomId, item.articleId);
}

bool CTAHistory::CanGoBack(BrowseHistoryWindows& windows) const {
  // When another article is on screen, the current entry itself is the target, even at position 0.
  if (!IsCurrentShown(windows)) return true;
  return m_position - 1 >= 0 && static_cast<size_t>(m_position - 1) < m_items.size();
}

bool CTAHistory::CanGoForward(BrowseHistoryWindows& windows) const {
  if (!IsCurrentShown(windows)) return true;
  return m_position + 1 >= 0 && static_cast<size_t>(m_position + 1) < m_items.size();
}

void CTAHistory::GoBack(BrowseHistoryWindows& windows) { Go(windows, -1); }
void CTAHistory::GoForward(BrowseHistoryWindows& windows) { Go(windows, 1); }

void CTAHistory::Go(BrowseHistoryWindows& windows, int32_t step) {
  // Showing an article records it; going through the history must not.
  Suspend();
  const auto valid = [this](int32_t at) { return at >= 0 && static_cast<size_t>(at) < m_items.size(); };
  bool done = false;
  if (valid(m_position) && !IsCurrentShown(windows)) {
    const TAHISTORYITEM& item = m_items[static_cast<size_t>(m_position)];
    done = windows.Show(item.roomId, item.articleId);
  }
  while (!done) {
    if (!valid(m_position + step)) {
      windows.ShowNoMoreArticle(step > 0);
      break;
    }
    // The position moves before Show is tried, so a run of failures leaves it on the first or last
    // entry.
    m_position += step;
    const TAHISTORYITEM& item = m_items[static_cast<size_t>(m_position)];
    // A mailbox or an article that is gone is passed over.
    done = windows.Show(item.roomId, item.articleId);
  }
  Resume();
}

void CTAHistory::RemoveRoom(uint32_t roomId) {
  std::vector<bool> marked(m_items.size());
  for (size_t i = 0; i < m_items.size(); ++i) marked[i] = m_items[i].roomId == roomId;
  RemoveMarked(marked);
}

void CTAHistory::RemoveArticles(uint32_t roomId, std::span<const uint32_t> articleIds) {
  const std::unordered_set<uint32_t> ids(articleIds.begin(), articleIds.end());
  std::vector<bool> marked(m_items.size());
  for (size_t i = 0; i < m_items.size(); ++i) {
    marked[i] = m_items[i].roomId == roomId && ids.contains(m_items[i].articleId);
  }
  RemoveMarked(marked);
}

void CTAHistory::RemoveMarked(const std::vector<bool>& marked) {
  std::vector<TAHISTORYITEM> kept;
  int32_t before = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (!marked[i]) {
      kept.push_back(m_items[i]);
    } else if (static_cast<int32_t>(i) < m_position) {
      ++before;
    }
  }
  m_items = std::move(kept);
  // Position 5 with entries 1 and 3 removed becomes 3. If the current entry goes too, the index
  // falls on the next survivor, or on the last one after the clamp below.
  m_position = std::max<int32_t>(-1, m_position - before);
  if (m_position >= static_cast<int32_t>(m_items.size())) m_position = static_cast<int32_t>(m_items.size()) - 1;
}

}  // namespace taruvo
