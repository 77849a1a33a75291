// Parent extraction of the thread view. Every lookup does bounded work: a
// probe of a hash table on the key, then either a short walk of the few
// records sharing it or, for a key many records share (a CRC collision storm, or
// one Message-ID stored many times), an index of that key's records built
// once per run and searched by date. Each record's Message-ID is read at
// most once per run.
#include "store/room/ThreadExtraction.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/files/HugePages.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

constexpr int64_t kWeekSeconds = 604800;
constexpr uint32_t kNoRecord = ~uint32_t{0};

// The large working arrays of a run (the table, the lists of records, the
// Message-ID slots and blocks) each take a mapping of whole huge pages of
// their own, reserved at their full size: they are written all over, and
// with small pages the faults and translation misses cost as much as the
// work. Memory from the heap had huge pages only where the heap happened to
// hand out fresh pages, so the same room's threading cost up to three times
// as much depending on what the process had freed before. When the caller
// keeps a pool for the room, the mappings of one run are reused by the
// next, whose writes then find their pages in place instead of faulting
// in pages the kernel zeroes first (a fifth of a large room's threading).
template <typename T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

bool ReadArticleHeader(CXXFile& log, const MAILADDATA& record, HeaderLines& lines) {
  // A length of 0 would read as "no end"; such a record has no header.
  if (record.length == 0) return false;
  try {
    log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
    const uint64_t end = record.textOffset + record.length;
    INTERNAL_HEADER internal;
    ReadInternalHeaderLines(log, end, internal);
    ReadHeaderBlock(log, end, lines);
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool IsMime(const MAILADDATA& record) { return (record.kind & MailKind::kMime) != 0; }
bool IsFlagged(const MAILADDATA& record) { return (record.flags & MailFlag::kThreadWork) != 0; }

// ThreadLookupBefore's order, over records or over what a table keeps of them.
template <typename Record>
bool LookupBefore(const Record& a, const Record& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.timestamp2 != b.timestamp2) return a.timestamp2 > b.timestamp2;
  if (a.number != b.number) return a.number > b.number;
  return a.id < b.id;
}

// The latest packed date a parent may have: a week after the child's date,
// or the child's date itself when it does not convert (before 1980).
uint32_t DateLimit(uint32_t date) {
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
// kept in large blocks with a four-byte reference per record index (where
// a pointer would take eight: at a million records that array is the
// size of the ids kept): a million small strings each on the heap cost
// more than the lookups themselves, and blocks never move, unlike one
// growing buffer.
class MessageIdCache {
 public:
  MessageIdCache(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source, LargeBlockPool* pool)
      : m_records(records), m_source(source), m_pool(pool), m_slots(LargeArrayAllocator<uint32_t>(pool)) {
    m_slots.reserve(records.size());
    m_slots.resize(records.size());
  }

  // Empty when the header gives none.
  std::string_view Of(uint32_t index) {
    uint32_t& slot = m_slots[index];
    if (slot == kUnread || slot == kUnkept) {
      const bool read = m_source.ReadMessageId(m_records[index], m_scratch) && !m_scratch.empty();
      if (!read) {
        slot = kNone;
      } else if (slot == kUnread) {
        slot = Keep(m_scratch);
      }
      // An id past what the blocks can hold is read again each time: it
      // stays valid until the next call, which is all a caller keeps it.
      if (read && slot == kUnkept) return m_scratch;
    }
    return slot == kNone ? std::string_view() : Bytes(At(slot));
  }

  // Requests the slot of a record, then (once the slot is at hand) its
  // bytes, or the record itself when its id is still to be read.
  void PrefetchSlot(uint32_t index) const { __builtin_prefetch(&m_slots[index]); }
  void PrefetchBytes(uint32_t index) const {
    const uint32_t slot = m_slots[index];
    if (slot >= kFirstKept) {
      __builtin_prefetch(At(slot));
    } else if (slot != kNone) {
      __builtin_prefetch(&m_records[index]);
    }
  }

 private:
  static constexpr int kBlockBits = 22;
  static constexpr size_t kBlockBytes = size_t{1} << kBlockBits;
  // A slot: kUnread, kNone (no id), kUnkept (an id the blocks cannot take:
  // longer than a block, or past the last block a reference can name), or
  // kFirstKept plus the block number shifted by kBlockBits plus the
  // position in the block.
  static constexpr uint32_t kUnread = 0;
  static constexpr uint32_t kNone = 1;
  static constexpr uint32_t kUnkept = 2;
  static constexpr uint32_t kFirstKept = 3;
  static constexpr size_t kMaxBlocks = ((uint64_t{1} << 32) - kFirstKept) >> kBlockBits;
  // A kept id is its length followed by its bytes: one byte for a length
  // below kLongLength (every usual Message-ID), else kLongLength and the
  // length as a size_t (unaligned).
  static constexpr unsigned char kLongLength = 0xFF;

  const char* At(uint32_t slot) const {
    const uint32_t at = slot - kFirstKept;
    return m_blocks[at >> kBlockBits].get() + (at & (kBlockBytes - 1));
  }

  static std::string_view Bytes(const char* kept) {
    const auto first = static_cast<unsigned char>(kept[0]);
    if (first != kLongLength) return std::string_view(kept + 1, first);
    size_t length = 0;
    std::memcpy(&length, kept + 1, sizeof length);
    return std::string_view(kept + 1 + sizeof length, length);
  }

  uint32_t Keep(const std::string& id) {
    const size_t length = id.size();
    const size_t prefix = length < kLongLength ? 1 : 1 + sizeof length;
    const size_t size = prefix + length;
    if (size > kBlockBytes) return kUnkept;
    if (m_blocks.empty() || kBlockBytes - m_used < size) {
      if (m_blocks.size() == kMaxBlocks) return kUnkept;
      m_blocks.emplace_back(static_cast<char*>(m_pool != nullptr ? m_pool->Take(kBlockBytes) : AllocateLarge(kBlockBytes)),
                            BlockFree{m_pool});
      m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    if (prefix == 1) {
      at[0] = static_cast<char>(length);
    } else {
      at[0] = static_cast<char>(kLongLength);
      std::memcpy(at + 1, &length, sizeof length);
    }
    std::memcpy(at + prefix, id.data(), length);
    const auto slot = static_cast<uint32_t>(kFirstKept + ((m_blocks.size() - 1) << kBlockBits) + m_used);
    m_used += size;
    return slot;
  }

  const std::vector<MAILADDATA>& m_records;
  ThreadHeaderSource& m_source;
  LargeBlockPool* m_pool;
  // A block of kept ids, handed back whole.
  struct BlockFree {
    LargeBlockPool* pool;
    void operator()(char* block) const noexcept {
      if (pool != nullptr) {
        pool->Give(block, kBlockBytes);
      } else {
        FreeLarge(block, kBlockBytes);
      }
    }
  };

  LargeArray<uint32_t> m_slots;
  std::vector<std::unique_ptr<char[], BlockFree>> m_blocks;
  size_t m_used = 0;  // bytes used of the last block
  std::string m_scratch;
};

// The records a step goes through, in ascending index order: those of a
// list, or (no list) every MIME record, only those with the work flag when
// flaggedOnly. A full run goes through the records themselves: lists of
// them would cost a pass over the records and their own pages.
struct RecordSelection {
  const LargeArray<uint32_t>* list = nullptr;
  bool flaggedOnly = false;

  // Calls visit(index, ahead) for each record selected, ahead being a
  // record some way on (kNoRecord near the end) whose data can be requested.
  template <typename Visit>
  void ForEach(const std::vector<MAILADDATA>& records, Visit&& visit) const {
    constexpr size_t kAhead = 16;
    if (list != nullptr) {
      const size_t n = list->size();
      for (size_t i = 0; i < n; ++i) visit((*list)[i], i + kAhead < n ? (*list)[i + kAhead] : kNoRecord);
      return;
    }
    const auto n = static_cast<uint32_t>(records.size());
    for (uint32_t i = 0; i < n; ++i) {
      if (!IsMime(records[i]) || (flaggedOnly && !IsFlagged(records[i]))) continue;
      visit(i, i + kAhead < n ? i + static_cast<uint32_t>(kAhead) : kNoRecord);
    }
  }
  // How many records at most are selected.
  size_t Bound(const std::vector<MAILADDATA>& records) const { return list != nullptr ? list->size() : records.size(); }
};

// Message-ID lookup: the first record in ThreadLookupBefore order whose
// Message-ID is the wanted one and whose date is not after the limit. The
// records go into a flat open-addressing table of twice as many slots as
// records, placed by their key mixed with a seed taken for each table (a
// sender can forge Message-IDs whose CRCs crowd one place of the key range,
// never one place of a table it cannot predict). A lookup reads one slot
// (rarely its neighbours), which a batch can request ahead, where a sorted
// array or buckets cost a dependent read more, and the table is filled in
// one pass without sorting the room. A slot is four bytes: the record's
// index and a few bits more of the mixed key (a fingerprint), so that the
// table is a quarter of what slots with the key, date and id beside the
// index would take, fewer lines to zero, fill and miss; a slot whose
// fingerprint matches is confirmed on the key of the candidate's record,
// which the batch requests with its Message-ID anyway, as the date and id
// are read from it. The records of a key that several share (copies of one
// mail, or a CRC collision) are kept apart in that order, their slot
// naming their range.
class MessageIdLookup {
 public:
  MessageIdLookup(const std::vector<MAILADDATA>& records, const RecordSelection& indices, MessageIdCache& ids,
                  LargeBlockPool* pool)
      : m_records(records), m_ids(ids), m_slots(LargeArrayAllocator<uint32_t>(pool)) {
    Place(indices);
  }

  // Requests the slot where a key's search starts.
  void PrefetchSlot(uint32_t key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(key)]);
  }

  // The record index of the first entry of the first slot whose
  // fingerprint the key matches, kNoRecord for none: a guess of the
  // candidate, for requesting its data (the key is not confirmed, which
  // would wait for the record).
  uint32_t GuessIndexOf(uint32_t key) const {
    if (m_slots.empty()) return kNoRecord;
    const uint32_t print = PrintOf(key);
    for (size_t at = Home(key);; at = (at + 1) & m_mask) {
      const uint32_t slot = m_slots[at];
      if (slot == kEmpty) return kNoRecord;
      if ((slot & m_printMask) == print) return IsShared(slot) ? m_shared[Payload(slot)].index : Payload(slot);
    }
  }

  // Requests the record a candidate's date and id are read from.
  void PrefetchRecord(uint32_t index) const { __builtin_prefetch(&m_records[index]); }

  // The id of the record found, 0 for none. key is the CRC of messageId.
  uint32_t Find(std::string_view messageId, uint32_t key, uint32_t dateLimit) {
    const size_t at = PositionOf(key);
    if (at == m_slots.size()) return 0;
    const uint32_t slot = m_slots[at];
    if (!IsShared(slot)) {
      const MAILADDATA& record = m_records[Payload(slot)];
      if (record.date > dateLimit || m_ids.Of(Payload(slot)) != messageId) return 0;
      return record.id;
    }
    const size_t lo = Payload(slot);
    const size_t hi = m_shared[lo].end;
    if (hi - lo <= kShortWalk) {
      for (size_t pos = lo; pos < hi; ++pos) {
        const Shared& candidate = m_shared[pos];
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
  // A slot: the fingerprint in the bits above the shared mark, and a
  // payload in the bits below it (m_sharedMark - 1): the record's
  // index plus one, or for a shared key the start of its range in m_shared
  // (while the table is being filled, the index plus one of the key's first
  // record). 0 is an empty slot.
  static constexpr uint32_t kEmpty = 0;
  // A record of a shared key, with what the walk compares and returns and
  // what orders it (so that sorting them reads no record); the first of a
  // key's range holds where the range ends.
  struct Shared {
    uint32_t key;
    uint32_t date;
    uint32_t index;
    uint32_t id;
    int64_t timestamp2;
    uint32_t number;
    uint32_t end = 0;
  };
  bool IsShared(uint32_t slot) const { return (slot & m_sharedMark) != 0; }
  // The record index, or the start of a shared key's range.
  uint32_t Payload(uint32_t slot) const { return (slot & (m_sharedMark - 1)) - (IsShared(slot) && m_finished ? 0 : 1); }
  uint32_t KeyOf(uint32_t slot) const {
    return IsShared(slot) && m_finished ? m_shared[Payload(slot)].key : m_records[Payload(slot)].key;
  }
  Shared SharedOf(uint32_t index) const {
    const MAILADDATA& record = m_records[index];
    return Shared{record.key, record.date, index, record.id, record.timestamp2, record.number};
  }

  uint32_t Mixed(uint32_t key) const { return static_cast<uint32_t>((key ^ m_seed) * 0x9E3779B1u); }
  size_t Home(uint32_t key) const { return Mixed(key) >> m_shift; }
  // The fingerprint of a key, in its place in a slot: bits of the mixed
  // key below those that chose its home.
  uint32_t PrintOf(uint32_t key) const { return (Mixed(key) << (32 - m_shift)) & m_printMask; }

  // The position of the key's slot, m_slots.size() when no record has it.
  size_t PositionOf(uint32_t key) const {
    if (m_slots.empty()) return 0;
    const uint32_t print = PrintOf(key);
    for (size_t at = Home(key);; at = (at + 1) & m_mask) {
      const uint32_t slot = m_slots[at];
      if (slot == kEmpty) return m_slots.size();
      if ((slot & m_printMask) == print && KeyOf(slot) == key) return at;
    }
  }

  // Fills the table; the records of shared keys are gathered, put in
  // ThreadLookupBefore order, and their slots pointed at their ranges.
  void Place(const RecordSelection& indices) {
    const size_t bound = indices.Bound(m_records);
    if (bound == 0) return;
    int bits = 1;
    while ((size_t{1} << bits) < bound * 2) ++bits;
    m_shift = 32 - bits;
    m_mask = (size_t{1} << bits) - 1;
    // The payload holds a record index plus one; the fingerprint takes the
    // bits left (at least one, as rooms stay far below 2^30 records).
    int indexBits = 1;
    while ((size_t{1} << indexBits) <= m_records.size()) ++indexBits;
    m_sharedMark = uint32_t{1} << indexBits;
    m_printMask = ~((m_sharedMark << 1) - 1);
    // A table of a quarter of a huge page or more is given a whole one, so
    // that it comes from the room's pool, mapped once and kept between
    // runs, instead of from the heap, which may hand each run fresh pages
    // to fault in (a 100,000-article room's table is 1 MB).
    const size_t slots = size_t{1} << bits;
    const size_t wholePage = kHugePageBytes / sizeof(uint32_t);
    m_slots.reserve(slots >= wholePage / 4 ? std::max(slots, wholePage) : slots);
    m_slots.assign(slots, kEmpty);
    // The records are read in order, their slots at random: requesting the
    // slot of a record some way ahead lets those misses overlap.
    indices.ForEach(m_records, [&](uint32_t index, uint32_t ahead) {
      if (ahead != kNoRecord) PrefetchSlot(m_records[ahead].key);
      const uint32_t key = m_records[index].key;
      const uint32_t print = PrintOf(key);
      for (size_t at = Home(key);; at = (at + 1) & m_mask) {
        uint32_t& slot = m_slots[at];
        if (slot == kEmpty) {
          slot = print | (index + 1);
          break;
        }
        if ((slot & m_printMask) != print || KeyOf(slot) != key) continue;
        if (!IsShared(slot)) {
          m_shared.push_back(SharedOf(Payload(slot)));
          slot |= m_sharedMark;
        }
        m_shared.push_back(SharedOf(index));
        break;
      }
    });
    if (m_shared.empty()) {
      m_finished = true;
      return;
    }
    std::sort(m_shared.begin(), m_shared.end(), LookupBefore<Shared>);
    // The slots of the shared keys are found while they still name a
    // record, then pointed at their ranges.
    std::vector<std::pair<size_t, uint32_t>> ranges;
    for (size_t lo = 0; lo < m_shared.size();) {
      size_t hi = lo + 1;
      while (hi < m_shared.size() && m_shared[hi].key == m_shared[lo].key) ++hi;
      m_shared[lo].end = static_cast<uint32_t>(hi);
      ranges.emplace_back(PositionOf(m_shared[lo].key), static_cast<uint32_t>(lo));
      lo = hi;
    }
    for (const auto& [at, lo] : ranges) m_slots[at] = (m_slots[at] & m_printMask) | m_sharedMark | lo;
    m_finished = true;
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
  LargeArray<uint32_t> m_slots;  // the table
  uint32_t m_sharedMark = 1;     // the bit above the payload
  uint32_t m_printMask = 0;      // the fingerprint's bits
  bool m_finished = false;       // the shared keys' slots name their ranges
  std::vector<Shared> m_shared;  // the records of shared keys, by key, then in ThreadLookupBefore order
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
  // When no record has the nearest key: the key of the reference before it
  // (its slot requested with the batch's), else kNoNextKey.
  uint64_t nextKey = kNoNextKey;
  static constexpr uint64_t kNoNextKey = ~uint64_t{0};
};

// Reads the references of a record to search, unless its parent data says
// it is not searched. The table slot of the nearest reference is requested.
void PrepareSearch(MAILADDATA& record, ThreadHeaderSource& source, MessageIdLookup& lookup, PendingSearch& pending) {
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
bool SearchParent(PendingSearch& pending, SearchMode mode, MessageIdLookup& lookup) {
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
    uint32_t key = pending.nearestKey;
    if (i == n - 2 && pending.nextKey != PendingSearch::kNoNextKey) {
      key = static_cast<uint32_t>(pending.nextKey);
    } else if (i != n - 1) {
      key = Crc32OfStringA(refs[i]);
    }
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
bool SearchParents(std::vector<MAILADDATA>& records, const RecordSelection& searched, SearchMode mode,
                   MessageIdLookup& lookup, MessageIdCache& ids, ThreadHeaderSource& source,
                   const std::function<void()>& onStep) {
  constexpr size_t kBatch = 16;
  std::vector<PendingSearch> batch(kBatch);
  size_t count = 0;
  bool changed = false;
  const auto resolve = [&] {
    for (size_t i = 0; i < count; ++i) {
      PendingSearch& pending = batch[i];
      pending.nextKey = PendingSearch::kNoNextKey;
      if (!pending.search || pending.refs.empty()) continue;
      pending.candidate = lookup.GuessIndexOf(pending.nearestKey);
      if (pending.candidate != kNoRecord) {
        ids.PrefetchSlot(pending.candidate);
        lookup.PrefetchRecord(pending.candidate);
      } else if (pending.refs.size() >= 2) {
        // The nearest reference names a mail the room does not hold (often
        // so in list mail): the next one is searched, and its slot is
        // requested now instead of missing then.
        const uint32_t key = Crc32OfStringA(pending.refs[pending.refs.size() - 2]);
        pending.nextKey = key;
        lookup.PrefetchSlot(key);
      }
    }
    for (size_t i = 0; i < count; ++i) {
      PendingSearch& pending = batch[i];
      if (pending.candidate != kNoRecord) {
        ids.PrefetchBytes(pending.candidate);
      } else if (pending.nextKey != PendingSearch::kNoNextKey) {
        const uint32_t next = lookup.GuessIndexOf(static_cast<uint32_t>(pending.nextKey));
        if (next == kNoRecord) continue;
        ids.PrefetchSlot(next);
        lookup.PrefetchRecord(next);
      }
    }
    for (size_t i = 0; i < count; ++i) {
      changed |= SearchParent(batch[i], mode, lookup);
      if (onStep) onStep();
    }
    count = 0;
  };
  searched.ForEach(records, [&](uint32_t index, uint32_t /*ahead*/) {
    PrepareSearch(records[index], source, lookup, batch[count++]);
    if (count == kBatch) resolve();
  });
  resolve();
  return changed;
}

// 1 January 1980, 00:00 in the time of the packed dates (Japan time).
int64_t Start1980() { return DateToSeconds(1980, 1, 1, 0, 0, 0) - kJapanOffsetSeconds; }

}  // namespace

bool LogThreadHeaderSource::ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) {
  HeaderLines lines;
  if (!ReadArticleHeader(m_log, record, lines)) return false;
  CMailHeaderInfo info;
  info.Parse(lines, HeaderFieldMask::kInReplyTo | HeaderFieldMask::kReferences, -1);
  ids = info.references.empty() ? std::move(info.inReplyTo) : std::move(info.references);
  return true;
}

bool LogThreadHeaderSource::ReadMessageId(const MAILADDATA& record, std::string& messageId) {
  HeaderLines lines;
  if (!ReadArticleHeader(m_log, record, lines)) return false;
  CMailHeaderInfo info;
  info.Parse(lines, HeaderFieldMask::kMessageId, -1);
  messageId = std::move(info.messageId);
  return !messageId.empty();
}

bool ThreadLookupBefore(const MAILADDATA& a, const MAILADDATA& b) { return LookupBefore(a, b); }

bool IsThreadableDate(uint32_t packedDate) {
  const int year = PackedYear(packedDate);
  if (year < 1970 || year > 3000) return false;
  const std::chrono::year_month_day day{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(PackedMonth(packedDate))},
                                        std::chrono::day{static_cast<unsigned>(PackedDay(packedDate))}};
  return day.ok() && PackedHour(packedDate) < 24 && PackedMinute(packedDate) < 61;
}

namespace {

bool ExtractWithPool(std::vector<MAILADDATA>& records, ThreadHeaderSource& source, bool incremental,
                     const std::function<void()>& onStep, LargeBlockPool* pool) {
  const LargeArrayAllocator<uint32_t> large(pool);
  MessageIdCache ids(records, source, pool);
  bool changed = false;

  if (incremental) {
    // A mail that arrived late may be the parent of older ones: flag the
    // older records whose references name one of the new records.
    LargeArray<uint32_t> collected(large);
    collected.reserve(records.size());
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
      LargeArray<uint32_t> older(large);
      older.reserve(records.size());
      for (uint32_t i = 0; i < records.size(); ++i) {
        if (IsMime(records[i]) && !IsFlagged(records[i]) && records[i].date >= from) older.push_back(i);
      }
      MessageIdLookup lookup(records, RecordSelection{&collected}, ids, pool);
      changed |= SearchParents(records, RecordSelection{&older}, SearchMode::mark, lookup, ids, source, onStep);
    }
  }

  // Every MIME record is looked up, those with the work flag searched.
  MessageIdLookup lookup(records, RecordSelection{}, ids, pool);
  changed |= SearchParents(records, RecordSelection{nullptr, true}, SearchMode::set, lookup, ids, source, onStep);
  return changed;
}

}  // namespace

bool ExtractThreadParents(std::vector<MAILADDATA>& records, ThreadHeaderSource& source, bool incremental,
                          const std::function<void()>& onStep, LargeBlockPool* memory) {
  const bool changed = ExtractWithPool(records, source, incremental, onStep, memory);
  // Every block of this run is back in the pool; those of an earlier,
  // larger run that this one did not take are handed back.
  if (memory != nullptr) memory->Trim();
  return changed;
}

}  // namespace taruvo
