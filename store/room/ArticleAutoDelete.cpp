// Auto-delete: flagging expired articles by the room's rule and removing
// flagged records with the current position kept on a surviving article.
#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleData.h"
#include "store/services/BrowseHistoryRemoval.h"
#include "store/services/StoreClock.h"

namespace taruvo {
namespace {

constexpr int64_t kSecondsPerDay = 86'400;

}  // namespace

AutoDeleteRule CTArticleData::RoomRule() const {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry == nullptr) return AutoDeleteRule{};
  const CRoomInfo* room = registry->GetRoom(RoomId(), false);
  return room ? room->GetAutoDelete() : registry->commonRule;
}

bool CTArticleData::MarkExpired() {
  const AutoDeleteRule rule = RoomRule();
  if (rule.titleOnlyDays < 0 && rule.fullDays < 0) return false;
  const int64_t now = StoreNow();
  bool any = false;
  for (MAILADDATA& record : m_index.records) {
    record.flags &= ~MailFlag::kToBeRemoved;
    if ((record.flags & MailFlag::kDeletable) == 0) continue;
    if ((record.flags & MailFlag::kUnread) != 0 && rule.includeUnread == 0) continue;
    const int64_t days = (record.flags & MailFlag::kContent) != 0 ? rule.fullDays : rule.titleOnlyDays;
    // Compared as "stamped before now minus the days", so that a hostile
    // timestamp near the int64 limits cannot overflow the sum.
    if (days >= 0 && record.timestamp < now - days * kSecondsPerDay) {
      record.flags |= MailFlag::kToBeRemoved;
      any = true;
    }
  }
  return any;
}

uint32_t CTArticleData::ApplySaveRule(const AutoDeleteRule& rule, MAILADDATA& record) {
  const int32_t marking = (record.flags & MailFlag::kContent) != 0 ? rule.newFullMarking : rule.newTitleOnlyMarking;
  record.flags &= ~MailFlag::kDeletable;
  if (marking != 0) record.flags |= MailFlag::kDeletable;
  return record.flags;
}

bool CTArticleData::FindShownNear(std::span<const uint32_t> order, uint32_t& position) const {
  const auto shown = [&](size_t row) {
    const uint32_t index = order[row];
    return index < m_index.records.size() && (m_index.records[index].flags & MailFlag::kToBeRemoved) == 0;
  };
  if (position < order.size()) {
    for (size_t row = position; row < order.size(); ++row) {
      if (shown(row)) {
        position = static_cast<uint32_t>(row);
        return true;
      }
    }
    for (size_t row = position; row-- > 0;) {
      if (shown(row)) {
        position = static_cast<uint32_t>(row);
        return true;
      }
    }
  }
  position = 0;
  return false;
}

void CTArticleData::ApplyAutoDelete() {
  if (!MarkExpired()) return;
  std::vector<uint32_t> order;
  GetDisplayOrder(m_index.viewMode, order);
  uint32_t position = m_index.position;
  std::optional<uint32_t> keptId;
  if (FindShownNear(order, position)) keptId = m_index.records[order[position]].id;
  m_index.position = 0;
  RemoveDeletedRecords(true, nullptr, true, true);
  if (!keptId) return;
  GetDisplayOrder(m_index.viewMode, order);
  for (size_t row = 0; row < order.size(); ++row) {
    if (order[row] < m_index.records.size() && m_index.records[order[row]].id == *keptId) {
      m_index.position = static_cast<uint32_t>(row);
      break;
    }
  }
}

void CTArticleData::Refresh() {
  ApplyAutoDelete();
  (void)ImportPending();
  if (m_index.records.empty()) SetChanged();
  InvalidateDisplayInfo();
}

void CTArticleData::RemoveDeletedRecords(bool resort, CXXFile* log, bool commit, bool threads) {
  if (threads) PrepareThreadsForRemoval();
  CXXFile own(kTextBlockSize);
  // Only the thread links read the log here; without them it is not opened.
  if (log == nullptr && threads && OpenTextForUpdate(own)) log = &own;
  std::vector<uint32_t> removed;
  auto& records = m_index.records;
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    MAILADDATA& record = records[i];
    if ((record.flags & MailFlag::kToBeRemoved) != 0) {
      removed.push_back(record.id);
      m_counters.UncountRecord(record.flags, IsArticleNew(record));
      record.flags |= MailFlag::kRemoved;
      m_leftIndex.push_back(record);
      continue;
    }
    if (kept != i) records[kept] = record;
    ++kept;
  }
  records.resize(kept);
  // A position beyond the records would make the saved index read as
  // damaged (and rebuilt, marks lost); callers that keep it on an article
  // (ApplyAutoDelete) set it again afterwards.
  if (m_index.position >= records.size()) m_index.position = 0;
  if (threads) UpdateThreads(log);
  if (log == &own) {
    try {
      own.Close();
    } catch (const CFileException&) {
      // Only read for the thread links; nothing of the room was written.
    }
  }
  if (resort) {
    ResortRecords();
    PublishCounts(false);
  }
  if (commit) {
    if (!removed.empty()) CurrentBrowseHistoryRemoval().RemoveArticles(RoomId(), removed);
    SetChanged();
    KeepIfFailed(SaveAndDropEmptyText());
  }
}

}  // namespace taruvo
