// Parent extraction of the thread view. Every lookup does bounded work: a
// binary search on the key, then either a short walk of the few records
// sharing it or, for a key many records share (a CRC collision storm, or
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

// Message-ID lookup among records sorted by ThreadLookupBefore: the first
// record in that order whose Message-ID is the wanted one and whose date is
// not after the limit. Keys are CRCs, evenly spread, so the records are
// placed into about as many buckets as there are records by the top bits of
// their key (one counting pass instead of a comparison sort of the room), and
// a lookup goes straight to its bucket instead of binary-searching through
// the records, which missed the cache at each step. Each entry carries what
// the walk compares (key, date) and returns (id), so a lookup touches its
// bucket start, its entries and the candidate's Message-ID, never the record.
class MessageIdLookup {
 public:
  MessageIdLookup(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices, MessageIdCache& ids)
      : m_records(records), m_ids(ids) {
    Place(indices);
  }

  // Requests the start of a key's bucket, then (once that is at hand) its
  // first entries.
  void PrefetchBucketStart(uint32_t key) const {
    if (!m_entries.empty()) __builtin_prefetch(&m_bucketStart[key >> m_shift]);
  }
  void PrefetchBucket(uint32_t key) const {
    if (!m_entries.empty()) __builtin_prefetch(m_entries.data() + m_bucketStart[key >> m_shift]);
  }

  // The record index of the first entry of the key, kNoRecord for none.
  uint32_t FirstIndexOf(uint32_t key) const {
    if (m_entries.empty()) return kNoRecord;
    const size_t bucket = key >> m_shift;
    for (size_t pos = m_bucketStart[bucket]; pos < m_bucketStart[bucket + 1]; ++pos) {
      if (m_entries[pos].key >= key) return m_entries[pos].key == key ? m_entries[pos].index : kNoRecord;
    }
    return kNoRecord;
  }

  // The id of the record found, 0 for none. key is the CRC of messageId.
  uint32_t Find(std::string_view messageId, uint32_t key, uint32_t dateLimit) {
    if (m_entries.empty()) return 0;
    const size_t bucket = key >> m_shift;
    size_t lo = m_bucketStart[bucket];
    const size_t bucketEnd = m_bucketStart[bucket + 1];
    while (lo < bucketEnd && m_entries[lo].key < key) ++lo;
    if (lo == bucketEnd || m_entries[lo].key != key) return 0;
    size_t hi = lo + 1;
    while (hi < bucketEnd && m_entries[hi].key == key) ++hi;
    if (hi - lo <= kShortWalk) {
      for (size_t pos = lo; pos < hi; ++pos) {
        const Entry& candidate = m_entries[pos];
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
    return m_entries[found->second.earliestPosition[within - 1]].id;
  }

 private:
  struct Entry {
    uint32_t key;
    uint32_t date;
    uint32_t index;  // into the records
    uint32_t id;
  };

  // Places the records into m_entries in ThreadLookupBefore order and fills
  // the bucket starts.
  void Place(const std::vector<uint32_t>& indices) {
    int bits = 1;
    while (bits < kMaxBucketBits && (size_t{1} << bits) * kPerBucket < indices.size()) ++bits;
    m_shift = 32 - bits;
    const size_t buckets = size_t{1} << bits;
    m_bucketStart.assign(buckets + 1, 0);
    // By the high half of the bucket number first, then within each of
    // those ranges by the low half: one pass over all buckets at once would
    // write each entry to a random place of a large array, each write a
    // cache miss, while a few hundred places at a time stay in the cache,
    // and so does one range.
    const int lowBits = bits / 2;
    std::vector<uint32_t> highNext((size_t{1} << (bits - lowBits)) + 1, 0);
    for (const uint32_t index : indices) {
      const size_t bucket = m_records[index].key >> m_shift;
      ++m_bucketStart[bucket + 1];
      ++highNext[(bucket >> lowBits) + 1];
    }
    for (size_t b = 1; b <= buckets; ++b) m_bucketStart[b] += m_bucketStart[b - 1];
    for (size_t b = 1; b < highNext.size(); ++b) highNext[b] += highNext[b - 1];
    ReserveHuge(m_entries, indices.size());
    m_entries.resize(indices.size());
    for (const uint32_t index : indices) {
      const MAILADDATA& record = m_records[index];
      m_entries[highNext[record.key >> m_shift >> lowBits]++] = Entry{record.key, record.date, index, record.id};
    }
    std::vector<Entry> range;
    std::vector<uint32_t> next(size_t{1} << lowBits);
    for (size_t high = 0; high < (size_t{1} << (bits - lowBits)); ++high) {
      const size_t first = m_bucketStart[high << lowBits];
      const size_t last = m_bucketStart[(high + 1) << lowBits];
      range.assign(m_entries.begin() + static_cast<ptrdiff_t>(first), m_entries.begin() + static_cast<ptrdiff_t>(last));
      for (size_t low = 0; low < next.size(); ++low) next[low] = m_bucketStart[(high << lowBits) + low];
      const size_t lowMask = next.size() - 1;
      for (const Entry& entry : range) m_entries[next[(entry.key >> m_shift) & lowMask]++] = entry;
    }
    // Within a bucket (one or two records as a rule; all of them when every
    // key is the same) the full order; only records of one key are compared
    // by their other fields.
    const auto before = [&](const Entry& x, const Entry& y) {
      if (x.key != y.key) return x.key < y.key;
      return ThreadLookupBefore(m_records[x.index], m_records[y.index]);
    };
    for (size_t b = 0; b < buckets; ++b) {
      const auto first = m_entries.begin() + static_cast<ptrdiff_t>(m_bucketStart[b]);
      const auto last = m_entries.begin() + static_cast<ptrdiff_t>(m_bucketStart[b + 1]);
      if (last - first > 1) std::sort(first, last, before);
    }
  }

  // About this many records share a bucket: few enough that the walk of its
  // entries stays within a cache line or two, many enough that the bucket
  // starts stay in the processor's cache (512 KiB for a million records).
  static constexpr size_t kPerBucket = 8;
  // At most 2^22 buckets (16 MiB of starts) however large the room.
  static constexpr int kMaxBucketBits = 22;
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
      const std::string_view id = m_ids.Of(m_entries[pos].index);
      if (!id.empty()) entries[std::string(id)].emplace_back(m_entries[pos].date, pos);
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
  std::vector<Entry> m_entries;          // the records in ThreadLookupBefore order
  std::vector<uint32_t> m_bucketStart;   // first position of each bucket, and the end
  int m_shift = 31;                      // a key's bucket is key >> m_shift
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
// it is not searched. The bucket of the nearest reference is requested.
void PrepareSearch(MAILADDATA& record, ThreadHeaderSource& source, MessageIdLookup& lookup, PendingSearch& pending) {
  pending.record = &record;
  pending.candidate = kNoRecord;
  pending.search = false;
  if (record.referenceDistance == 0 || (record.referenceDistance == 1 && record.parentId == 0)) return;
  if (!source.ReadReferences(record, pending.refs)) return;
  pending.search = true;
  if (pending.refs.empty()) return;
  pending.nearestKey = Crc32OfStringA(pending.refs.back());
  lookup.PrefetchBucketStart(pending.nearestKey);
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

// Searches the records that `wanted` selects, in batches: a lookup is a
// chain of dependent reads far apart in memory (the bucket, the candidate's
// Message-ID slot, its bytes), so each batch first requests every record's
// next read and only then uses them, and the waits overlap instead of
// following one another. Records do not depend on each other's results, so
// the outcome is that of searching them one by one.
template <typename Wanted>
bool SearchParents(std::vector<MAILADDATA>& records, SearchMode mode, MessageIdLookup& lookup, MessageIdCache& ids,
                   ThreadHeaderSource& source, const std::function<void()>& onStep, Wanted wanted) {
  constexpr size_t kBatch = 16;
  std::vector<PendingSearch> batch(kBatch);
  size_t count = 0;
  bool changed = false;
  const auto resolve = [&] {
    for (size_t i = 0; i < count; ++i) {
      if (batch[i].search && !batch[i].refs.empty()) lookup.PrefetchBucket(batch[i].nearestKey);
    }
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
  for (MAILADDATA& record : records) {
    if (!wanted(record)) continue;
    PrepareSearch(record, source, lookup, batch[count++]);
    if (count == kBatch) resolve();
  }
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
      MessageIdLookup lookup(records, collected, ids);
      changed |= SearchParents(records, SearchMode::mark, lookup, ids, source, onStep, [&](const MAILADDATA& record) {
        return IsMime(record) && !IsFlagged(record) && record.date >= from;
      });
    }
  }

  std::vector<uint32_t> mime;
  ReserveHuge(mime, records.size());
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (IsMime(records[i])) mime.push_back(i);
  }
  MessageIdLookup lookup(records, mime, ids);
  changed |= SearchParents(records, SearchMode::set, lookup, ids, source, onStep,
                           [](const MAILADDATA& record) { return IsMime(record) && IsFlagged(record); });
  return changed;
}

}  // namespace taruvo
