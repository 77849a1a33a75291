// Changes to many records of a store at once: flags set, cleared or
// toggled with the counters following, marks cleared across the room, the
// selection from a list of ids, and the kept marks of a replaced copy.
#include <algorithm>
#include <vector>

#include "store/room/CTArticleData.h"
#include "store/room/RecordChanges.h"
#include "store/services/StoreClock.h"

namespace taruvo {
namespace {

constexpr uint32_t kCardMarks = MailFlag::kSpade | MailFlag::kHeart | MailFlag::kClub | MailFlag::kDiamond;

void NoteRecordChanged(MAILADDATA& record) { record.flags |= MailFlag::kChanged; }

// The time a new article takes when it stops being new: just before the
// clear-new time, or now when that lies earlier still (a clock set back).
int64_t NotNewTimestamp() { return std::min(TimeClearNew() - 1, StoreNow()); }

}  // namespace

void RecordChanges::ChangeRecordFlags(std::span<MAILADDATA* const> records, uint32_t set, uint32_t clear,
                                      uint32_t toggle, bool makeNotNew) {
  const int64_t clearNew = TimeClearNew();
  for (MAILADDATA* record : records) {
    if (record == nullptr) continue;
    const uint32_t oldFlags = record->flags;
    const int64_t oldTimestamp = record->timestamp;
    m_store.m_counters.UncountRecord(oldFlags, CTArticleData::IsArticleNew(*record));
    record->flags = ((oldFlags | set) & ~clear) ^ toggle;
    if (makeNotNew && record->timestamp >= clearNew) record->timestamp = NotNewTimestamp();
    m_store.m_counters.CountRecord(record->flags, CTArticleData::IsArticleNew(*record));
    if (record->flags != oldFlags || record->timestamp != oldTimestamp) {
      NoteRecordChanged(*record);
      m_store.SetChanged();
    }
  }
  m_store.PublishCounts(false);
}

void RecordChanges::ClearMarks(uint32_t mask) {
  for (MAILADDATA& record : m_store.m_index.records) {
    if ((record.flags & mask) == 0) continue;
    m_store.m_counters.UncountRecord(record.flags, CTArticleData::IsArticleNew(record));
    record.flags &= ~mask;
    m_store.m_counters.CountRecord(record.flags, CTArticleData::IsArticleNew(record));
    NoteRecordChanged(record);
    m_store.SetChanged();
  }
  m_store.PublishCounts(false);
}

void RecordChanges::ClearSavePlanned() {
  for (MAILADDATA& record : m_store.m_index.records) {
    if ((record.flags & MailFlag::kDeletable) != 0) continue;
    record.flags |= MailFlag::kDeletable;
    NoteRecordChanged(record);
    m_store.SetChanged();
  }
  m_store.m_counters.savePlanned = 0;
  m_store.PublishCounts(false);
}

void RecordChanges::MakeAllNotNew() {
  const int64_t clearNew = TimeClearNew();
  const int64_t stamp = NotNewTimestamp();
  for (MAILADDATA& record : m_store.m_index.records) {
    if (record.timestamp < clearNew) continue;
    record.timestamp = stamp;
    NoteRecordChanged(record);
    m_store.SetChanged();
  }
  m_store.m_counters.newArticles = 0;
  m_store.PublishCounts(false);
}

void RecordChanges::MarkRecordsInIdList(std::vector<uint32_t>& ids, uint32_t mask) {
  std::sort(ids.begin(), ids.end());
  auto listed = ids.begin();
  for (MAILADDATA& record : m_store.m_index.records) {
    while (listed != ids.end() && *listed < record.id) ++listed;
    const bool inList = listed != ids.end() && *listed == record.id;
    record.flags = inList ? record.flags | mask : record.flags & ~mask;
  }
}

uint32_t RecordChanges::CopyKeptMarks(uint32_t target, uint32_t source, uint32_t flagsToPreserve) {
  const uint32_t kept = MailFlag::kSelected | (flagsToPreserve & (MailFlag::kCheck | kCardMarks));
  return (target & ~kept) | (source & kept);
}

}  // namespace taruvo
