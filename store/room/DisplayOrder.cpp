// The display order of a store's records: the record index of each row of
// the title list.
#include <algorithm>

#include "store/room/CMailArticleData.h"

namespace taruvo {

void CTArticleData::GetDisplayOrder(uint32_t mode, std::vector<uint32_t>& order) const {
  const size_t n = m_index.records.size();
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(mode == kFlatViewMode ? i : n - 1 - i);
}

bool CMailArticleData::IsThreadDataValid() const {
  const size_t n = m_index.records.size();
  return Threading() && m_index.threadOrder.size() == n && m_index.threadDepth.size() == n;
}

void CMailArticleData::GetDisplayOrder(uint32_t mode, std::vector<uint32_t>& order) const {
  // The rows of GetDisplayItems: the thread view when the room shows it and
  // its threads are whole, else the record order, reversed by the switch.
  const size_t n = m_index.records.size();
  if (m_index.viewMode == kThreadViewMode && IsThreadDataValid()) {
    order = m_index.threadOrder;
    return;
  }
  if (m_index.order.size() == n) {
    order = m_index.order;
  } else {
    // An order that no longer fits the records (records dropped and not yet
    // resorted) is never used: the rows follow the records.
    CTArticleData::GetDisplayOrder(kFlatViewMode, order);
  }
  if (mode == kReversedOrder) std::reverse(order.begin(), order.end());
}

}  // namespace taruvo
