// The rows a mail window shows of a store: display items in display order
// and the display state of the records.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/HugePages.h"
#include "platform/services/TextMeasurer.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/TitleColumns.h"
#include "store/room/DisplayRows.h"

namespace taruvo {

namespace {

constexpr int32_t kNoSelectedRow = 0x7FFFFFFF;

// Fills rows from record indices (and optional depths) in display order.
void FillRows(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& order,
              const std::vector<uint32_t>* depths, std::vector<DisplayRow>& rows, int32_t& firstSelected,
              int32_t& lastSelected) {
  firstSelected = kNoSelectedRow;
  lastSelected = -1;
  rows.clear();
  rows.reserve(order.size());
  AdviseHugePages(rows.data(), order.size() * sizeof(DisplayRow));
  rows.resize(order.size());
  for (size_t row = 0; row < order.size(); ++row) {
    const MAILADDATA& record = records[order[row]];
    DisplayRow& item = rows[row];
    item.id = record.id;
    item.level = depths != nullptr ? static_cast<uint16_t>(std::min<uint32_t>((*depths)[row], 0xFFFF)) : 0;
    if ((record.flags & MailFlag::kSelected) != 0) {
      item.selected = true;
      firstSelected = std::min(firstSelected, static_cast<int32_t>(row));
      lastSelected = std::max(lastSelected, static_cast<int32_t>(row));
    }
  }
}

std::vector<uint32_t> IdentityOrder(size_t n, bool reversed) {
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(reversed ? n - 1 - i : i);
  return order;
}

}  // namespace

bool CTArticleData::GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
                                    int32_t& lastSelected) const {
  FillRows(m_index.records, IdentityOrder(m_index.records.size(), mode != kFlatViewMode), nullptr, rows,
           firstSelected, lastSelected);
  return true;
}

// The thread view when the room keeps threads and they are whole; else the
// record order, newest last unless the order switch reverses it.
bool CMailArticleData::GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
                                       int32_t& lastSelected) const {
  const size_t n = m_index.records.size();
  if (m_index.viewMode == kThreadViewMode && IsThreadDataValid()) {
    FillRows(m_index.records, m_index.threadOrder, &m_index.threadDepth, rows, firstSelected, lastSelected);
    return true;
  }
  // A display order that does not cover the records (not yet resorted) is
  // replaced by the id order rather than read out of bounds.
  std::vector<uint32_t> order = m_index.order.size() == n ? m_index.order : IdentityOrder(n, false);
  if (mode == kReversedOrder) std::reverse(order.begin(), order.end());
  FillRows(m_index.records, order, nullptr, rows, firstSelected, lastSelected);
  return true;
}

bool CTArticleData::GetSenderDisplayInfo(MAILADDATA& /*record*/, uint32_t /*options*/, uint32_t /*mode*/,
                                         uint32_t /*extra*/, CTArticleInfo& /*info*/) {
  return false;
}

void CTArticleData::InvalidateDisplayInfo() {
  for (MAILADDATA& record : m_index.records) record.flags &= ~MailFlag::kDisplayStateValid;
}

}  // namespace taruvo
