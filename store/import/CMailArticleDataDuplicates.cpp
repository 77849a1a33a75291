// Dropping head-only copies at the import: the incoming records get their
// ids, and of several copies of one mail (same date, account, server id and
// Message-ID) among them and the room's records of the same dates, every
// copy after the first that holds only the head goes.
#include <algorithm>
#include <vector>

#include "foundation/containers/StableSort.h"
#include "foundation/files/CXXFile.h"
#include "store/import/NewMailImport.h"
#include "store/room/CMailArticleData.h"
#include "store/room/DuplicateKeys.h"

namespace taruvo {

namespace {

bool TakesPart(const MAILADDATA& record) { return (record.kind & (MailKind::kSent | MailKind::kNoTitleForms)) == 0; }

// The pointer leads into incoming or the room's index, so neither vector may be sorted or change
// its size until the marking loop is done.
struct KeyedRecord {
  RECVMAILFINDDATA key;
  MAILADDATA* record = nullptr;
};

}  // namespace

void NewMailImport::RemoveImportDuplicates(std::vector<MAILADDATA>& incoming, CXXFile& staging, CXXFile& log) {
  if (incoming.empty()) return;
  std::vector<MAILADDATA>& records = m_store.m_index.records;
  // Relies on the index being sorted by id, so that back() holds the highest: after 40 the
  // incoming records get 41, 42 and so on.
  uint32_t next = records.empty() ? 1 : records.back().id + 1;
  for (MAILADDATA& record : incoming) {
    record.id = next++;
    record.flags &= ~MailFlag::kToBeRemoved;
  }

  std::vector<KeyedRecord> fresh;
  std::vector<uint32_t> dates;
  for (MAILADDATA& record : incoming) {
    if (!TakesPart(record)) continue;
    KeyedRecord entry;
    if (!MakeDuplicateKey(m_store.RoomId(), record, entry.key, staging)) continue;
    entry.record = &record;
    dates.push_back(record.date);
    fresh.push_back(std::move(entry));
  }
  std::sort(dates.begin(), dates.end());
  const uint32_t bound = dates.empty() ? 0xFFFFFFFFu : dates.front();

  std::vector<KeyedRecord> keyed;
  for (MAILADDATA& record : records) {
    // Cleared on records that are skipped too, since the scan after the marking loop reacts to a
    // mark on any stored record.
    record.flags &= ~MailFlag::kToBeRemoved;
    if (record.date < bound || !TakesPart(record) || !std::binary_search(dates.begin(), dates.end(), record.date)) {
      continue;
    }
    KeyedRecord entry;
    if (!MakeDuplicateKey(m_store.RoomId(), record, entry.key, log)) continue;
    entry.record = &record;
    keyed.push_back(std::move(entry));
  }
  const size_t existing = keyed.size();
  // The incoming keys go behind the room's, and the stable sort keeps them there among keys that
  // compare equal, so a stored copy is preferred.
  for (KeyedRecord& entry : fresh) keyed.push_back(std::move(entry));
  StableSort(keyed, [](const KeyedRecord& a, const KeyedRecord& b) { return CompareDuplicateKeysWholeFirst(a.key, b.key); });

  bool existingDropped = false;
  for (size_t first = 0; first < keyed.size();) {
    size_t end = first + 1;
    while (end < keyed.size() && CompareDuplicateKeys(keyed[first].key, keyed[end].key) == 0) ++end;
    // Suppose the room holds the head as id 12 and the whole mail arrives as 41. The whole one
    // sorts first and is kept, 12 is marked, and the kept record becomes 12. Further whole copies
    // are not dropped.
    MAILADDATA& kept = *keyed[first].record;
    for (size_t i = first + 1; i < end; ++i) {
      MAILADDATA& copy = *keyed[i].record;
      if ((copy.flags & MailFlag::kContent) != 0) continue;
      copy.flags |= MailFlag::kToBeRemoved;
      // The kept copy takes the older copy's place (its smaller id).
      if (copy.id < kept.id) {
        kept.id = copy.id;
        kept.flags |= MailFlag::kChanged;
      }
    }
    first = end;
  }
  (void)existing;
  for (const MAILADDATA& record : records) existingDropped |= (record.flags & MailFlag::kToBeRemoved) != 0;

  std::erase_if(incoming, [](const MAILADDATA& r) { return (r.flags & MailFlag::kToBeRemoved) != 0; });
  const auto byId = [](const MAILADDATA& a, const MAILADDATA& b) { return a.id < b.id; };
  std::sort(incoming.begin(), incoming.end(), byId);
  // The dropped record has to leave the index before the incoming record that took its id is
  // merged.
  if (existingDropped) m_store.RemoveDeletedRecords(false, &log, false, true);
  // A stored record may have taken a smaller id above, and the numbering of the next import
  // depends on this order.
  std::sort(records.begin(), records.end(), byId);
}

}  // namespace taruvo
