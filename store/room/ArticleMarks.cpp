// Setting, clearing and counting the marks of a store's records, and the
// publication of the counts into the room registry.
#include <algorithm>
#include <ctime>

#include "foundation/text/NumberText.h"
#include "platform/services/SystemBeep.h"
#include "store/files/MarkCodes.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleData.h"
#include "store/services/StoreClock.h"

namespace taruvo {
namespace {

void MarkRecordChanged(MAILADDATA& record) { record.flags |= MailFlag::kChanged; }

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

}  // namespace taruvo
