// Setting, clearing and counting the marks of a store's records, and the
// publication of the counts into the room registry.
#include <algorithm>
#include <ctime>

#include "foundation/text/NumberText.h"
#include "platform/SystemBeep.h"
#include "store/files/MarkCodes.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleData.h"
#include "store/services/StoreClock.h"

namespace taruvo {
namespace {

constexpr uint32_t kCardMarks = MailFlag::kSpade | MailFlag::kHeart | MailFlag::kClub | MailFlag::kDiamond;

void MarkRecordChanged(MAILADDATA& record) { record.flags |= MailFlag::kChanged; }

// The time a new article takes when it stops being new: just before the
// clear-new time, or now when that lies earlier still (a clock set back).
int64_t NotNewTimestamp() { return std::min(TimeClearNew() - 1, StoreNow()); }

}  // namespace

bool CTArticleData::IsArticleNew(const MAILADDATA& record) {
  return (record.flags & MailFlag::kNeverNew) == 0 && record.timestamp >= TimeClearNew();
}

void CTArticleData::RecountMarks() {
  m_counters = MarkCounters{};
  for (const MAILADDATA& record : m_index.records) m_counters.CountRecord(record.flags, IsArticleNew(record));
  PublishCounts(false);
}

void CTArticleData::PublishCounts(bool searchValid) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  CRoomInfo* room = registry && RoomId() != 0 ? registry->GetRoom(RoomId(), false) : nullptr;
  if (room == nullptr) return;
  const MarkCounters& c = m_counters;
  // Beyond 32 bits no store can hold records; the count saturates rather than wraps.
  const uint32_t records = static_cast<uint32_t>(std::min<size_t>(m_index.records.size(), UINT32_MAX));
  room->counts = {records, c.newArticles, c.unread, c.searchHit, c.savePlanned,
                  c.check, c.spade,       c.heart,  c.club,      c.diamond};
  if (searchValid && c.searchHit != 0) room->searchValid = 1;
  NoteRoomsChanged();
}

bool CTArticleData::SetRecordFlag(MAILADDATA& record, uint32_t bit, bool set) {
  if (((record.flags & bit) != 0) == set) return false;
  // Counting the record out and in again keeps every counter right, also
  // for bits the counters read indirectly (0x20, 0x80).
  m_counters.UncountRecord(record.flags, IsArticleNew(record));
  record.flags = set ? record.flags | bit : record.flags & ~bit;
  m_counters.CountRecord(record.flags, IsArticleNew(record));
  PublishCounts(false);
  MarkRecordChanged(record);
  SetChanged();
  return true;
}

void CTArticleData::SetMark(uint32_t code, MAILADDATA* record, std::span<MAILADDATA* const> records) {
  const MarkCodeAction action = MarkCodeActionOf(code);
  if (action.kind == MarkCodeAction::Kind::Refused) {
    MessageBeep();
    return;
  }
  if (action.kind != MarkCodeAction::Kind::Toggled || record == nullptr) return;
  const bool set = (record->flags & action.flag) == 0;
  bool changed = SetRecordFlag(*record, action.flag, set);
  for (MAILADDATA* other : records) {
    if (other == nullptr || ((other->flags & action.flag) != 0) == set) continue;
    m_counters.UncountRecord(other->flags, IsArticleNew(*other));
    other->flags = set ? other->flags | action.flag : other->flags & ~action.flag;
    m_counters.CountRecord(other->flags, IsArticleNew(*other));
    MarkRecordChanged(*other);
    changed = true;
  }
  if (changed) {
    SetChanged();
    PublishCounts(false);
  }
}

void CTArticleData::ChangeRecordFlags(std::span<MAILADDATA* const> records, uint32_t set, uint32_t clear,
                                      uint32_t toggle, bool makeNotNew) {
  const int64_t clearNew = TimeClearNew();
  for (MAILADDATA* record : records) {
    if (record == nullptr) continue;
    const uint32_t oldFlags = record->flags;
    const int64_t oldTimestamp = record->timestamp;
    m_counters.UncountRecord(oldFlags, IsArticleNew(*record));
    record->flags = ((oldFlags | set) & ~clear) ^ toggle;
    if (makeNotNew && record->timestamp >= clearNew) record->timestamp = NotNewTimestamp();
    m_counters.CountRecord(record->flags, IsArticleNew(*record));
    if (record->flags != oldFlags || record->timestamp != oldTimestamp) {
      MarkRecordChanged(*record);
      SetChanged();
    }
  }
  PublishCounts(false);
}

void CTArticleData::ClearMarks(uint32_t mask) {
  for (MAILADDATA& record : m_index.records) {
    if ((record.flags & mask) == 0) continue;
    m_counters.UncountRecord(record.flags, IsArticleNew(record));
    record.flags &= ~mask;
    m_counters.CountRecord(record.flags, IsArticleNew(record));
    MarkRecordChanged(record);
    SetChanged();
  }
  PublishCounts(false);
}

void CTArticleData::ClearSavePlanned() {
  for (MAILADDATA& record : m_index.records) {
    if ((record.flags & MailFlag::kDeletable) != 0) continue;
    record.flags |= MailFlag::kDeletable;
    MarkRecordChanged(record);
    SetChanged();
  }
  m_counters.savePlanned = 0;
  PublishCounts(false);
}

void CTArticleData::MakeAllNotNew() {
  const int64_t clearNew = TimeClearNew();
  const int64_t stamp = NotNewTimestamp();
  for (MAILADDATA& record : m_index.records) {
    if (record.timestamp < clearNew) continue;
    record.timestamp = stamp;
    MarkRecordChanged(record);
    SetChanged();
  }
  m_counters.newArticles = 0;
  PublishCounts(false);
}

void CTArticleData::MarkRecordsInIdList(std::vector<uint32_t>& ids, uint32_t mask) {
  std::sort(ids.begin(), ids.end());
  auto listed = ids.begin();
  for (MAILADDATA& record : m_index.records) {
    while (listed != ids.end() && *listed < record.id) ++listed;
    const bool inList = listed != ids.end() && *listed == record.id;
    record.flags = inList ? record.flags | mask : record.flags & ~mask;
  }
}

uint32_t CTArticleData::CopyKeptMarks(uint32_t target, uint32_t source, uint32_t flagsToPreserve) {
  const uint32_t kept = MailFlag::kSelected | (flagsToPreserve & (MailFlag::kCheck | kCardMarks));
  return (target & ~kept) | (source & kept);
}

}  // namespace taruvo
