// Parent extraction by the former method, kept as the oracle the threading
// benchmark checks the program's parents against in every round, and timed
// beside it: one flat open-addressing table of the room's keys, filled in
// one pass and probed for every reference in prefetched batches. The same
// rules as the program's (References nearest first, the first record in
// lookup order for a shared Message-ID, the week's date limit, the bound on
// references tried, bounded work per lookup). A frozen copy of the
// program's code as it stood before its large arrays took mappings of their
// own: it stays apart from the program's, so that a change of method there
// is checked against it rather than against itself.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/dates/PackedDateTime.h"
#include "platform/files/HugePages.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadExtraction.h"

namespace taruvo::bench {

namespace hash_threading {

constexpr int64_t kWeekSeconds = 604800;
constexpr uint32_t kNoRecord = ~uint32_t{0};

// Reserves room for n elements backed by huge pages where the kernel allows
// them: the arrays of a large room are written all over, and with small
// pages the faults and translation misses cost as much as the work.
template <typename T>
void ReserveHuge(std::vector<T>& values, size_t n) {
  values.reserve(n);
  AdviseHugePages(values.data(), n * sizeof(T));
}

inline bool IsMime(const MAILADDATA& record) { return (record.kind & MailKind::kMime) != 0; }
inline bool IsFlagged(const MAILADDATA& record) { return (record.flags & MailFlag::kThreadWork) != 0; }

// The latest packed date a parent may have: a week after the child's date,
// or the child's date itself when it does not convert (before 1980).
inline uint32_t DateLimit(uint32_t date) {
  // Most dates have a week left in their month: the limit is the same time
  // seven days on, without the two conversions (a tenth of a large room's
  // threading when done for every article).
  const int day = PackedDay(date);
  if (PackedYear(date) >= 1980 && PackedYear(date) <= 2046 && PackedMonth(date) >= 1 && PackedMonth(date) <= 12 &&
      day >= 1 && day <= 21 && PackedHour(date) < 24 && PackedMinute(date) < 60) {
    return date + (uint32_t{7} << 12);
  }
  const std::optional<int64_t> seconds = PackedDateTimeToSeconds(date);
  if (!seconds) return date;
  const PackedDateTime limit = SecondsToPackedDateTime(*seconds + kWeekSeconds);
  return limit != 0 ? limit : date;
}

// The Message-ID of each record, read once. The bytes of the ids read are
// kept in large blocks with a pointer and length per record index: a
// million small strings each on the heap cost more than the lookups
// themselves, and blocks never move, unlike one growing buffer.
class MessageIdCache {
 public:
  MessageIdCache(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source)
      : m_records(records), m_source(source) {
    ReserveHuge(m_slots, records.size());
    m_slots.resize(records.size());
  }

  // Empty when the header gives none.
  std::string_view Of(uint32_t index) {
    const char*& slot = m_slots[index];
    if (slot == nullptr) {
      slot = kNone;
      if (m_source.ReadMessageId(m_records[index], m_scratch) && !m_scratch.empty()) slot = Keep(m_scratch);
    }
    return Bytes(slot);
  }

  // Requests the slot of a record, then (once the slot is at hand) its
  // bytes, or the record itself when its id is still to be read.
  void PrefetchSlot(uint32_t index) const { __builtin_prefetch(&m_slots[index]); }
  void PrefetchBytes(uint32_t index) const {
    const char* slot = m_slots[index];
    if (slot != nullptr) {
      __builtin_prefetch(slot);
    } else {
      __builtin_prefetch(&m_records[index]);
    }
  }

 private:
  static constexpr size_t kBlockBytes = size_t{4} << 20;
  // A kept id is its length (a size_t, unaligned) followed by its bytes;
  // a slot points at one, at kNone for none, or is null while not read.
  static constexpr char kNone[sizeof(size_t)] = {};

  static std::string_view Bytes(const char* kept) {
    size_t length = 0;
    std::memcpy(&length, kept, sizeof length);
    return std::string_view(kept + sizeof length, length);
  }

  const char* Keep(const std::string& id) {
    const size_t size = sizeof(size_t) + id.size();
    if (m_capacity - m_used < size) {
      m_capacity = std::max(kBlockBytes, size);
      m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
      AdviseHugePages(m_blocks.back().get(), m_capacity);
      m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    const size_t length = id.size();
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + sizeof length, id.data(), length);
    m_used += size;
    return at;
  }

  const std::vector<MAILADDATA>& m_records;
  ThreadHeaderSource& m_source;
  std::vector<const char*> m_slots;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_capacity = 0;  // bytes of the last block
  size_t m_used = 0;      // bytes used of it
  std::string m_scratch;
};

// Message-ID lookup: the first record in ThreadLookupBefore order whose
// Message-ID is the wanted one and whose date is not after the limit. The
// records go into a flat open-addressing table of twice as many slots as
// records, placed by their key mixed with a seed taken for each table (a
// sender can forge Message-IDs whose CRCs crowd one place of the key range,
// never one place of a table it cannot predict). A lookup reads one slot
// (rarely its neighbours), which a batch can request ahead, where a sorted
// array or buckets cost a dependent read more, and the table is filled in
// one pass without sorting the room. A slot carries what the lookup
// compares (key, date) and returns (id), so a lookup touches its slot and
// the candidate's Message-ID, never the record. The records of a key that
// several share (copies of one mail, or a CRC collision) are kept apart in
// that order, their slot naming their range.
class MessageIdLookup {
 public:
  MessageIdLookup(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices, MessageIdCache& ids)
      : m_records(records), m_ids(ids) {
    Place(indices);
  }

  // Requests the slot where a key's search starts.
  void PrefetchSlot(uint32_t key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(key)]);
  }

  // The record index of the first entry of the key, kNoRecord for none.
  uint32_t FirstIndexOf(uint32_t key) const {
    const Entry* slot = SlotOf(key);
    if (slot == nullptr) return kNoRecord;
    return IsShared(*slot) ? m_shared[SharedStart(*slot)].index : slot->index;
  }

  // The id of the record found, 0 for none. key is the CRC of messageId.
  uint32_t Find(std::string_view messageId, uint32_t key, uint32_t dateLimit) {
    const Entry* slot = SlotOf(key);
    if (slot == nullptr) return 0;
    if (!IsShared(*slot)) {
      if (slot->date > dateLimit || m_ids.Of(slot->index) != messageId) return 0;
      return slot->id;
    }
    const size_t lo = SharedStart(*slot);
    const size_t hi = lo + slot->id;
    if (hi - lo <= kShortWalk) {
      for (size_t pos = lo; pos < hi; ++pos) {
        const Entry& candidate = m_shared[pos];
        if (candidate.date > dateLimit) continue;
        if (m_ids.Of(candidate.index) == messageId) return candidate.id;
      }
      return 0;
    }
    const Group& group = GroupAt(lo, hi);
    const auto found = group.find(std::string(messageId));
    if (found == group.end()) return 0;
    const std::vector<uint32_t>& dates = found->second.dates;
    const size_t within = static_cast<size_t>(std::upper_bound(dates.begin(), dates.end(), dateLimit) - dates.begin());
    if (within == 0) return 0;
    return m_shared[found->second.earliestPosition[within - 1]].id;
  }

 private:
  // A record of a key no other record has: its key, date, index into the
  // records and id. For a shared key, index is kSharedMark plus the start of
  // the key's range in m_shared, and id is the range's length.
  struct Entry {
    uint32_t key;
    uint32_t date;
    uint32_t index;
    uint32_t id;
  };
  static constexpr uint32_t kSharedMark = uint32_t{1} << 31;
  static bool IsShared(const Entry& slot) { return (slot.index & kSharedMark) != 0; }
  static size_t SharedStart(const Entry& slot) { return slot.index & ~kSharedMark; }

  size_t Home(uint32_t key) const { return static_cast<uint32_t>((key ^ m_seed) * 0x9E3779B1u) >> m_shift; }

  // The position of the key's slot, m_slots.size() when no record has it.
  size_t PositionOf(uint32_t key) const {
    if (m_slots.empty()) return 0;
    for (size_t at = Home(key);; at = (at + 1) & m_mask) {
      const Entry& slot = m_slots[at];
      if (slot.index == kNoRecord) return m_slots.size();
      if (slot.key == key) return at;
    }
  }
  // The slot of the key, null when no record has it.
  const Entry* SlotOf(uint32_t key) const {
    const size_t at = PositionOf(key);
    return at < m_slots.size() ? &m_slots[at] : nullptr;
  }

  // Fills the table; the records of shared keys are gathered, put in
  // ThreadLookupBefore order, and their slots pointed at their ranges.
  void Place(const std::vector<uint32_t>& indices) {
    if (indices.empty()) return;
    int bits = 1;
    while ((size_t{1} << bits) < indices.size() * 2) ++bits;
    m_shift = 32 - bits;
    m_mask = (size_t{1} << bits) - 1;
    ReserveHuge(m_slots, size_t{1} << bits);
    m_slots.assign(size_t{1} << bits, Entry{0, 0, kNoRecord, 0});
    // The records are read in order, their slots at random: requesting the
    // slot of a record some way ahead lets those misses overlap.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < indices.size(); ++i) {
      if (i + kAhead < indices.size()) PrefetchSlot(m_records[indices[i + kAhead]].key);
      const MAILADDATA& record = m_records[indices[i]];
      const Entry entry{record.key, record.date, indices[i], record.id};
      for (size_t at = Home(record.key);; at = (at + 1) & m_mask) {
        Entry& slot = m_slots[at];
        if (slot.index == kNoRecord) {
          slot = entry;
          break;
        }
        if (slot.key != record.key) continue;
        if (!IsShared(slot)) {
          m_shared.push_back(slot);
          slot.index = kSharedMark;
        }
        m_shared.push_back(entry);
        break;
      }
    }
    if (m_shared.empty()) return;
    std::sort(m_shared.begin(), m_shared.end(), [&](const Entry& x, const Entry& y) {
      if (x.key != y.key) return x.key < y.key;
      return ThreadLookupBefore(m_records[x.index], m_records[y.index]);
    });
    for (size_t lo = 0; lo < m_shared.size();) {
      size_t hi = lo + 1;
      while (hi < m_shared.size() && m_shared[hi].key == m_shared[lo].key) ++hi;
      Entry& slot = m_slots[PositionOf(m_shared[lo].key)];
      slot.index = kSharedMark | static_cast<uint32_t>(lo);
      slot.id = static_cast<uint32_t>(hi - lo);
      lo = hi;
    }
  }

  // Keys shared by at most this many records are walked; more get an index.
  static constexpr size_t kShortWalk = 8;

  // The records of one key with one Message-ID, by date ascending, and for
  // each prefix the smallest lookup position in it (the one the walk in
  // lookup order would meet first).
  struct Bucket {
    std::vector<uint32_t> dates;
    std::vector<size_t> earliestPosition;
  };
  using Group = std::unordered_map<std::string, Bucket>;

  const Group& GroupAt(size_t lo, size_t hi) {
    auto [it, inserted] = m_groups.try_emplace(lo);
    if (!inserted) return it->second;
    std::unordered_map<std::string, std::vector<std::pair<uint32_t, size_t>>> entries;
    for (size_t pos = lo; pos < hi; ++pos) {
      const std::string_view id = m_ids.Of(m_shared[pos].index);
      if (!id.empty()) entries[std::string(id)].emplace_back(m_shared[pos].date, pos);
    }
    for (auto& [id, list] : entries) {
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      Bucket& bucket = it->second[id];
      bucket.dates.reserve(list.size());
      bucket.earliestPosition.reserve(list.size());
      size_t best = list.front().second;
      for (const auto& [date, pos] : list) {
        best = std::min(best, pos);
        bucket.dates.push_back(date);
        bucket.earliestPosition.push_back(best);
      }
    }
    return it->second;
  }

  const std::vector<MAILADDATA>& m_records;
  MessageIdCache& m_ids;
  std::vector<Entry> m_slots;   // the table; an empty slot has index kNoRecord
  std::vector<Entry> m_shared;  // the records of shared keys, by key, then in ThreadLookupBefore order
  // The clock's nanoseconds at the table's making: nothing a sender can know.
  uint32_t m_seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  int m_shift = 31;             // a key's first slot is its mixed key >> m_shift
  size_t m_mask = 0;            // slots - 1
  std::unordered_map<size_t, Group> m_groups;
};

enum class SearchMode { set, mark };

// One record of a batch being searched, with its references read.
struct PendingSearch {
  MAILADDATA* record = nullptr;
  bool search = false;             // false: left as it is (set by hand, unreadable)
  std::vector<std::string> refs;
  uint32_t nearestKey = 0;         // the key of the last (nearest) reference
  uint32_t candidate = kNoRecord;  // the first record of that key, for prefetching
};

// Reads the references of a record to search, unless its parent data says
// it is not searched. The table slot of the nearest reference is requested.
inline void PrepareSearch(MAILADDATA& record, ThreadHeaderSource& source, MessageIdLookup& lookup, PendingSearch& pending) {
  pending.record = &record;
  pending.candidate = kNoRecord;
  pending.search = false;
  if (record.referenceDistance == 0 || (record.referenceDistance == 1 && record.parentId == 0)) return;
  if (!source.ReadReferences(record, pending.refs)) return;
  pending.search = true;
  if (pending.refs.empty()) return;
  pending.nearestKey = Crc32OfStringA(pending.refs.back());
  lookup.PrefetchSlot(pending.nearestKey);
}

// The parent search of one record whose references are read. True when its
// parent data or (marking) its work flag changed.
inline bool SearchParent(PendingSearch& pending, SearchMode mode, MessageIdLookup& lookup) {
  MAILADDATA& record = *pending.record;
  if (!pending.search) return false;
  const uint32_t oldParent = record.parentId;
  const uint16_t oldDistance = record.referenceDistance;
  const std::vector<std::string>& refs = pending.refs;
  if (refs.empty()) {
    record.parentId = 0;
    record.referenceDistance = 1;
    return oldParent != 0 || oldDistance != 1;
  }
  const size_t n = refs.size();
  const uint32_t limit = DateLimit(record.date);
  const size_t lowest = n > kMaxTriedReferences ? n - kMaxTriedReferences : 0;
  for (size_t i = n; i-- > lowest;) {
    const size_t distance = n - i;
    // References farther than the present parent are not tried.
    if (record.parentId != 0 && distance > record.referenceDistance) return false;
    const uint32_t key = i == n - 1 ? pending.nearestKey : Crc32OfStringA(refs[i]);
    const uint32_t found = lookup.Find(refs[i], key, limit);
    if (found == 0) continue;
    if (mode == SearchMode::mark) {
      record.flags |= MailFlag::kThreadWork;
      return true;
    }
    record.parentId = found;
    record.referenceDistance = static_cast<uint16_t>(distance);
    return oldParent != found || oldDistance != distance;
  }
  if (mode == SearchMode::mark) return false;
  record.parentId = 0;
  record.referenceDistance = kUnresolvedReference;
  return oldParent != 0 || oldDistance != kUnresolvedReference;
}

// Searches the records at the indices given (ascending), in batches: a lookup is a
// chain of dependent reads far apart in memory (the table's slot, the
// candidate's Message-ID slot, its bytes), so each batch first requests
// every record's next read and only then uses them, and the waits overlap
// instead of following one another. Records do not depend on each other's results, so
// the outcome is that of searching them one by one.
inline bool SearchParents(std::vector<MAILADDATA>& records, const std::vector<uint32_t>& searched, SearchMode mode,
                   MessageIdLookup& lookup, MessageIdCache& ids, ThreadHeaderSource& source,
                   const std::function<void()>& onStep) {
  constexpr size_t kBatch = 16;
  std::vector<PendingSearch> batch(kBatch);
  size_t count = 0;
  bool changed = false;
  const auto resolve = [&] {
    for (size_t i = 0; i < count; ++i) {
      PendingSearch& pending = batch[i];
      if (!pending.search || pending.refs.empty()) continue;
      pending.candidate = lookup.FirstIndexOf(pending.nearestKey);
      if (pending.candidate != kNoRecord) ids.PrefetchSlot(pending.candidate);
    }
    for (size_t i = 0; i < count; ++i) {
      if (batch[i].candidate != kNoRecord) ids.PrefetchBytes(batch[i].candidate);
    }
    for (size_t i = 0; i < count; ++i) {
      changed |= SearchParent(batch[i], mode, lookup);
      if (onStep) onStep();
    }
    count = 0;
  };
  for (const uint32_t index : searched) {
    PrepareSearch(records[index], source, lookup, batch[count++]);
    if (count == kBatch) resolve();
  }
  resolve();
  return changed;
}

// 1 January 1980, 00:00 in the time of the packed dates (Japan time).
inline int64_t Start1980() { return DateToSeconds(1980, 1, 1, 0, 0, 0) - kJapanOffsetSeconds; }

}  // namespace hash_threading

inline bool ExtractThreadParentsByHash(std::vector<MAILADDATA>& records, ThreadHeaderSource& source,
                                       bool incremental, const std::function<void()>& onStep = {}) {
  using namespace hash_threading;
  MessageIdCache ids(records, source);
  bool changed = false;

  if (incremental) {
    // A mail that arrived late may be the parent of older ones: flag the
    // older records whose references name one of the new records.
    std::vector<uint32_t> collected;
    uint32_t earliest = ~uint32_t{0};
    bool anyUnflagged = false;
    for (uint32_t i = 0; i < records.size(); ++i) {
      const MAILADDATA& record = records[i];
      if (!IsMime(record)) continue;
      if (!IsFlagged(record)) {
        anyUnflagged = true;
      } else if (IsThreadableDate(record.date)) {
        collected.push_back(i);
        earliest = std::min(earliest, record.date);
      }
    }
    const std::optional<int64_t> earliestSeconds =
        collected.empty() || !anyUnflagged ? std::nullopt : PackedDateTimeToSeconds(earliest);
    if (earliestSeconds) {
      uint32_t from = earliest;
      if (*earliestSeconds >= Start1980() + kWeekSeconds) from = SecondsToPackedDateTime(*earliestSeconds - kWeekSeconds);
      std::vector<uint32_t> older;
      for (uint32_t i = 0; i < records.size(); ++i) {
        if (IsMime(records[i]) && !IsFlagged(records[i]) && records[i].date >= from) older.push_back(i);
      }
      MessageIdLookup lookup(records, collected, ids);
      changed |= SearchParents(records, older, SearchMode::mark, lookup, ids, source, onStep);
    }
  }

  // One pass over the records (tens of megabytes in a large room) finds
  // both the articles looked up and those searched.
  std::vector<uint32_t> mime;
  std::vector<uint32_t> flagged;
  ReserveHuge(mime, records.size());
  ReserveHuge(flagged, records.size());
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (!IsMime(records[i])) continue;
    mime.push_back(i);
    if (IsFlagged(records[i])) flagged.push_back(i);
  }
  MessageIdLookup lookup(records, mime, ids);
  changed |= SearchParents(records, flagged, SearchMode::set, lookup, ids, source, onStep);
  return changed;
}

}  // namespace taruvo::bench
