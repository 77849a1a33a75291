// Parent extraction of the thread view. Every lookup does bounded work: a
// probe of a hash table on the key, then either a short walk of the few
// records sharing it or, for a key many records share (a CRC collision storm, or
// one Message-ID stored many times), an index of that key's records built
// once per run and searched by date. Each record's Message-ID is read at
// most once per run. The table is filled and probed a cache-sized partition
// at a time, the keys of each round of references spread over the
// partitions first.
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

// Reserves room for n elements backed by huge pages where the kernel allows
// them: the arrays of a large room are written all over, and with small
// pages the faults and translation misses cost as much as the work.
template <typename T>
void ReserveHuge(std::vector<T>& values, size_t n) {
  values.reserve(n);
  AdviseHugePages(values.data(), n * sizeof(T));
}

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
// never one place of a table it cannot predict). A slot carries what the
// lookup compares (key, date) and returns (id), so a lookup touches its slot
// and the candidate's Message-ID, never the record. The records of a key
// that several share (copies of one mail, or a CRC collision) are kept apart
// in that order, their slot naming their range.
//
// The table is cut into partitions of a size the second-level cache holds,
// by the high bits of the mixed key, and a key's probes stay inside its
// partition. It is filled and probed a partition at a time: the records
// (and, in the search, the keys looked up) are first spread over the
// partitions in one pass in order, so that every random access falls in the
// partition at hand, in cache, and every pass over main memory is in order.
// A table probed key by key missed the caches on nearly every lookup of a
// large room.
class MessageIdLookup {
 public:
  // A record of a key no other record has: its key, date, index into the
  // records and id. For a shared key, index is kSharedMark plus the start of
  // the key's range in m_shared, and id is the range's length. An empty
  // slot, or no slot found, has index kNoRecord.
  struct Entry {
    uint32_t key;
    uint32_t date;
    uint32_t index;
    uint32_t id;
  };

  MessageIdLookup(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices, MessageIdCache& ids)
      : m_records(records), m_ids(ids) {
    Place(indices);
  }

  size_t Partitions() const { return m_slots.empty() ? 0 : size_t{1} << m_partitionBits; }
  // The partition a key is looked up in.
  size_t PartitionOf(uint32_t key) const {
    return m_partitionBits == 0 ? 0 : static_cast<size_t>(Mixed(key) >> (32 - m_partitionBits));
  }

  // The slot of the key, an entry with index kNoRecord when no record has
  // it. Falls in the key's partition.
  Entry SlotOf(uint32_t key) const {
    if (m_slots.empty()) return kEmpty;
    const size_t at = PositionOf(key);
    return at < m_slots.size() ? m_slots[at] : kEmpty;
  }

  // The record index of the first entry of a found slot, kNoRecord for none.
  uint32_t FirstIndexOf(const Entry& slot) const {
    if (slot.index == kNoRecord) return kNoRecord;
    return IsShared(slot) ? m_shared[SharedStart(slot)].index : slot.index;
  }

  // The id of the record found through the key's slot, 0 for none.
  uint32_t Find(const Entry& slot, std::string_view messageId, uint32_t dateLimit) {
    if (slot.index == kNoRecord) return 0;
    if (!IsShared(slot)) {
      if (slot.date > dateLimit || m_ids.Of(slot.index) != messageId) return 0;
      return slot.id;
    }
    const size_t lo = SharedStart(slot);
    const size_t hi = lo + slot.id;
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
  static constexpr Entry kEmpty{0, 0, kNoRecord, 0};
  static constexpr uint32_t kSharedMark = uint32_t{1} << 31;
  static bool IsShared(const Entry& slot) { return (slot.index & kSharedMark) != 0; }
  static size_t SharedStart(const Entry& slot) { return slot.index & ~kSharedMark; }
  // Slots of one partition: 32,768 of 16 bytes, half the second-level cache.
  static constexpr int kPartitionSlotBits = 15;

  uint32_t Mixed(uint32_t key) const { return (key ^ m_seed) * 0x9E3779B1u; }
  size_t Home(uint32_t key) const { return Mixed(key) >> m_shift; }
  // The slot after at, wrapping inside its partition.
  size_t Next(size_t at) const { return (at & ~m_partitionMask) | ((at + 1) & m_partitionMask); }

  // The position of the key's slot, m_slots.size() when no record has it.
  size_t PositionOf(uint32_t key) const {
    for (size_t at = Home(key);; at = Next(at)) {
      const Entry& slot = m_slots[at];
      if (slot.index == kNoRecord) return m_slots.size();
      if (slot.key == key) return at;
    }
  }

  // Fills the table a partition at a time; the records of shared keys are
  // gathered, put in ThreadLookupBefore order, and their slots pointed at
  // their ranges.
  void Place(const std::vector<uint32_t>& indices) {
    if (indices.empty()) return;
    int bits = 1;
    while ((size_t{1} << bits) < indices.size() * 2) ++bits;
    m_shift = 32 - bits;
    const int slotBits = std::min(bits, kPartitionSlotBits);
    m_partitionBits = bits - slotBits;
    m_partitionMask = (size_t{1} << slotBits) - 1;
    ReserveHuge(m_slots, size_t{1} << bits);
    m_slots.assign(size_t{1} << bits, kEmpty);

    // The records' entries, spread over the partitions in one pass.
    std::vector<size_t> starts(Partitions() + 1, 0);
    std::vector<Entry> staged;
    ReserveHuge(staged, indices.size());
    for (const uint32_t index : indices) {
      const MAILADDATA& record = m_records[index];
      staged.push_back(Entry{record.key, record.date, index, record.id});
      ++starts[PartitionOf(record.key) + 1];
    }
    for (size_t p = 0; p < Partitions(); ++p) starts[p + 1] += starts[p];
    std::vector<Entry> spread;
    ReserveHuge(spread, indices.size());
    spread.resize(indices.size());
    {
      std::vector<size_t> next(starts.begin(), starts.end() - 1);
      for (const Entry& entry : staged) spread[next[PartitionOf(entry.key)]++] = entry;
    }
    staged = {};
    for (const Entry& entry : spread) Insert(entry);
    spread = {};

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

  void Insert(const Entry& entry) {
    for (size_t at = Home(entry.key);; at = Next(at)) {
      Entry& slot = m_slots[at];
      if (slot.index == kNoRecord) {
        slot = entry;
        return;
      }
      if (slot.key != entry.key) continue;
      if (!IsShared(slot)) {
        m_shared.push_back(slot);
        slot.index = kSharedMark;
      }
      m_shared.push_back(entry);
      return;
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
  int m_partitionBits = 0;      // the partition is the mixed key's top bits
  size_t m_partitionMask = 0;   // slots of a partition - 1
  std::unordered_map<size_t, Group> m_groups;
};

enum class SearchMode { set, mark };

// The references of the records of a search, each one's length and bytes,
// nearest first, a record's all in one block. Blocks are kept for the next
// batch of records, so that their pages are faulted in once.
class ReferenceText {
 public:
  // Room for bytes more; where they go.
  char* Claim(size_t bytes) {
    if (m_block == m_blocks.size() || m_capacity - m_used < bytes) {
      if (m_block < m_blocks.size()) ++m_block;
      while (m_block < m_blocks.size() && m_sizes[m_block] < bytes) ++m_block;
      if (m_block == m_blocks.size()) {
        m_sizes.push_back(std::max(kBlockBytes, bytes));
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_sizes.back()));
        AdviseHugePages(m_blocks.back().get(), m_sizes.back());
      }
      m_capacity = m_sizes[m_block];
      m_used = 0;
    }
    char* at = m_blocks[m_block].get() + m_used;
    m_used += bytes;
    m_kept += bytes;
    return at;
  }

  static std::string_view At(const char* kept) {
    uint32_t length = 0;
    std::memcpy(&length, kept, sizeof length);
    return std::string_view(kept + sizeof length, length);
  }

  size_t Kept() const { return m_kept; }
  // Forgets what is kept; the blocks are used again.
  void Clear() {
    m_block = 0;
    m_capacity = m_sizes.empty() ? 0 : m_sizes[0];
    m_used = 0;
    m_kept = 0;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{4} << 20;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::vector<size_t> m_sizes;
  size_t m_block = 0;     // the block written, m_blocks.size() before the first
  size_t m_capacity = 0;  // its bytes
  size_t m_used = 0;      // bytes used of it
  size_t m_kept = 0;      // bytes kept in all
};

// The records of a search whose references are read and kept, and the
// references themselves. The search goes in rounds: round r tries the r-th
// nearest reference of every record not yet settled, so that each round's
// keys can be looked up a partition at a time.
class ParentSearch {
 public:
  ParentSearch(std::vector<MAILADDATA>& records, SearchMode mode, MessageIdLookup& lookup, MessageIdCache& ids,
               const std::function<void()>& onStep)
      : m_records(records), m_mode(mode), m_lookup(lookup), m_ids(ids), m_onStep(onStep) {}

  // Reads the references of a record to search (unless its parent data says
  // it is not searched) and keeps those to try. A record without any is
  // settled at once.
  void Add(uint32_t index, ThreadHeaderSource& source) {
    MAILADDATA& record = m_records[index];
    if (record.referenceDistance == 0 || (record.referenceDistance == 1 && record.parentId == 0) ||
        !source.ReadReferences(record, m_refs)) {
      Step();
      return;
    }
    if (m_refs.empty()) {
      m_changed |= record.parentId != 0 || record.referenceDistance != 1;
      record.parentId = 0;
      record.referenceDistance = 1;
      Step();
      return;
    }
    const size_t n = m_refs.size();
    const size_t tried = std::min(n, kMaxTriedReferences);
    // References farther than the present parent are not tried.
    const bool cut = record.parentId != 0 && record.referenceDistance < tried;
    const size_t tries = cut ? record.referenceDistance : tried;
    size_t bytes = 0;
    for (size_t i = n - tries; i < n; ++i) bytes += sizeof(uint32_t) + m_refs[i].size();
    char* at = m_text.Claim(bytes);
    m_pending.push_back(Pending{index, Crc32OfStringA(m_refs[n - 1]), DateLimit(record.date),
                                static_cast<uint32_t>(tries), cut, at});
    for (size_t i = n; i-- > n - tries;) {
      const uint32_t length = static_cast<uint32_t>(m_refs[i].size());
      std::memcpy(at, &length, sizeof length);
      std::memcpy(at + sizeof length, m_refs[i].data(), length);
      at += sizeof length + length;
    }
  }

  // Room for the records to come.
  void Reserve(size_t records) { ReserveHuge(m_pending, records); }

  // Bytes of references kept, to bound what a batch holds.
  size_t KeptBytes() const { return m_text.Kept(); }

  // Searches the records added since the last call, and forgets them.
  void Run() {
    std::vector<uint32_t> active(m_pending.size());
    for (uint32_t k = 0; k < active.size(); ++k) active[k] = k;
    uint32_t round = 1;
    // Spreading the keys pays while there are many; the few records left
    // after the first rounds (long reference lists that find nothing) try
    // the rest of theirs one by one.
    for (; active.size() >= kFewLeft; ++round) SearchRound(active, round);
    for (const uint32_t k : active) {
      for (uint32_t r = round; !Try(m_pending[k], m_lookup.SlotOf(m_pending[k].key), r); ++r) {
      }
    }
    m_pending.clear();
    m_text.Clear();
  }

  bool Changed() const { return m_changed; }

 private:
  // Fewer records than this left to search try their references one by one.
  static constexpr size_t kFewLeft = 1024;

  struct Pending {
    uint32_t index;    // of the record
    uint32_t key;      // of its next reference to try
    uint32_t limit;    // the latest date of a parent
    uint32_t tries;    // references to try
    bool cut;          // fewer tried because of the present parent
    const char* next;  // its next reference to try, in m_text
  };

  void Step() {
    if (m_onStep) m_onStep();
  }

  // Tries the round's reference of every active record; those still
  // unsettled stay active, for the next round.
  void SearchRound(std::vector<uint32_t>& active, uint32_t round) {
    const size_t count = active.size();
    const size_t partitions = std::max<size_t>(m_lookup.Partitions(), 1);
    // The keys spread over the partitions, and looked up a partition at a
    // time; the slots found replace them.
    m_starts.assign(partitions + 1, 0);
    for (const uint32_t k : active) ++m_starts[m_lookup.PartitionOf(m_pending[k].key) + 1];
    for (size_t p = 0; p < partitions; ++p) m_starts[p + 1] += m_starts[p];
    if (m_slots.capacity() < count) ReserveHuge(m_slots, count);
    m_slots.resize(count);
    m_next.assign(m_starts.begin(), m_starts.end() - 1);
    for (const uint32_t k : active) {
      m_slots[m_next[m_lookup.PartitionOf(m_pending[k].key)]++].key = m_pending[k].key;
    }
    for (MessageIdLookup::Entry& slot : m_slots) slot = m_lookup.SlotOf(slot.key);

    // Back in record order, each key found is checked on the whole
    // Message-ID, whose slot and bytes are requested some records ahead.
    constexpr size_t kAhead = 16;
    m_next.assign(m_starts.begin(), m_starts.end() - 1);
    m_ahead.assign(m_starts.begin(), m_starts.end() - 1);
    m_aheadCandidates.assign(kAhead, kNoRecord);
    const auto request = [&](size_t j) {
      uint32_t candidate = kNoRecord;
      if (j < count) {
        candidate = m_lookup.FirstIndexOf(m_slots[m_ahead[m_lookup.PartitionOf(m_pending[active[j]].key)]++]);
        if (candidate != kNoRecord) m_ids.PrefetchSlot(candidate);
      }
      m_aheadCandidates[j % kAhead] = candidate;
    };
    for (size_t j = 0; j < kAhead; ++j) request(j);
    size_t kept = 0;
    for (size_t j = 0; j < count; ++j) {
      const uint32_t soon = m_aheadCandidates[(j + kAhead / 2) % kAhead];
      if (j + kAhead / 2 < count && soon != kNoRecord) m_ids.PrefetchBytes(soon);
      Pending& pending = m_pending[active[j]];
      const MessageIdLookup::Entry& slot = m_slots[m_next[m_lookup.PartitionOf(pending.key)]++];
      request(j + kAhead);
      if (!Try(pending, slot, round)) active[kept++] = active[j];
    }
    active.resize(kept);
  }

  // Tries a record's reference at the distance (its next one) through the
  // slot of its key; true when the record is settled, else its next
  // reference (and key) is the one after.
  bool Try(Pending& pending, const MessageIdLookup::Entry& slot, uint32_t distance) {
    const std::string_view reference = ReferenceText::At(pending.next);
    const uint32_t parent = m_lookup.Find(slot, reference, pending.limit);
    if (parent != 0 || distance == pending.tries) {
      Settle(pending, parent, distance);
      return true;
    }
    pending.next = reference.data() + reference.size();
    pending.key = Crc32OfStringA(ReferenceText::At(pending.next));
    return false;
  }

  // Sets what the search of a record found: parent (0 for none) at the
  // distance, or nothing when the record's own parent is nearer.
  void Settle(const Pending& pending, uint32_t parent, uint32_t distance) {
    MAILADDATA& record = m_records[pending.index];
    Step();
    if (parent != 0) {
      if (m_mode == SearchMode::mark) {
        record.flags |= MailFlag::kThreadWork;
        m_changed = true;
        return;
      }
      m_changed |= record.parentId != parent || record.referenceDistance != distance;
      record.parentId = parent;
      record.referenceDistance = static_cast<uint16_t>(distance);
      return;
    }
    if (pending.cut || m_mode == SearchMode::mark) return;
    m_changed |= record.parentId != 0 || record.referenceDistance != kUnresolvedReference;
    record.parentId = 0;
    record.referenceDistance = kUnresolvedReference;
  }

  std::vector<MAILADDATA>& m_records;
  SearchMode m_mode;
  MessageIdLookup& m_lookup;
  MessageIdCache& m_ids;
  const std::function<void()>& m_onStep;
  std::vector<std::string> m_refs;  // the last record's references, read into reused strings
  std::vector<Pending> m_pending;
  ReferenceText m_text;
  // A round's buffers, kept from round to round.
  std::vector<size_t> m_starts;  // where each partition's keys start in m_slots
  std::vector<size_t> m_next;
  std::vector<size_t> m_ahead;
  std::vector<uint32_t> m_aheadCandidates;
  std::vector<MessageIdLookup::Entry> m_slots;
  bool m_changed = false;
};

// Searches the parents of the records at the indices given (ascending): their
// references are read in order and kept, up to a bound on the bytes held,
// and each such batch is searched in rounds. Records do not depend on each
// other's results, so the outcome is that of searching them one by one.
bool SearchParents(std::vector<MAILADDATA>& records, const std::vector<uint32_t>& searched, SearchMode mode,
                   MessageIdLookup& lookup, MessageIdCache& ids, ThreadHeaderSource& source,
                   const std::function<void()>& onStep) {
  // Large enough that a batch of a large room meets each partition of the
  // table many times over.
  constexpr size_t kBatchBytes = size_t{64} << 20;
  ParentSearch search(records, mode, lookup, ids, onStep);
  search.Reserve(searched.size());
  for (const uint32_t index : searched) {
    search.Add(index, source);
    if (search.KeptBytes() >= kBatchBytes) search.Run();
  }
  search.Run();
  return search.Changed();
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

bool ThreadLookupBefore(const MAILADDATA& a, const MAILADDATA& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.timestamp2 != b.timestamp2) return a.timestamp2 > b.timestamp2;
  if (a.number != b.number) return a.number > b.number;
  return a.id < b.id;
}

bool IsThreadableDate(uint32_t packedDate) {
  const int year = PackedYear(packedDate);
  if (year < 1970 || year > 3000) return false;
  const std::chrono::year_month_day day{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(PackedMonth(packedDate))},
                                        std::chrono::day{static_cast<unsigned>(PackedDay(packedDate))}};
  return day.ok() && PackedHour(packedDate) < 24 && PackedMinute(packedDate) < 61;
}

bool ExtractThreadParents(std::vector<MAILADDATA>& records, ThreadHeaderSource& source, bool incremental,
                          const std::function<void()>& onStep) {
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

}  // namespace taruvo
