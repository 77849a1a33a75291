// The cache of (date, Message-ID CRC) pairs of mails still on a server.
#include <algorithm>

#include "foundation/digests/Crc32.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

// Builds a sorted snapshot that Contains searches by bisection, after a quick test against the
// earliest and latest time. Later changes to the lists show only after another Build.
void CRMLCache::Build(const CReceiveMailLists& lists) {
  m_items.clear();
  // With no items the minimum stays above the maximum, so Contains rejects every time.
  m_minTime = 0xFFFFFFFFu;
  m_maxTime = 0;
  for (const auto& list : lists.Lists) {
    for (const auto& item : list->Items) {
      if ((item->Flags & RMI_GONE) != 0) continue;
      m_items.emplace_back(item->Time, Crc32(item->MsgID.data(), item->MsgID.size()));
      m_minTime = std::min(m_minTime, item->Time);
      m_maxTime = std::max(m_maxTime, item->Time);
    }
  }
  std::sort(m_items.begin(), m_items.end());
}

bool CRMLCache::Contains(uint32_t time, uint32_t crc) const {
  if (time < m_minTime || time > m_maxTime) return false;
  return std::binary_search(m_items.begin(), m_items.end(), std::make_pair(time, crc));
}

}  // namespace taruvo
