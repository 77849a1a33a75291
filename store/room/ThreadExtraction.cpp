// Parent extraction of the thread view. Every lookup does bounded work: a
// binary search on the key, then either a short walk of the few records
// sharing it or, for a key many records share (a CRC collision storm, or
// one Message-ID stored many times), an index of that key's records built
// once per run and searched by date. Each record's Message-ID is read at
// most once per run.
#include "store/room/ThreadExtraction.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <unordered_map>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/CXXFile.h"
#include "platform/FileErrors.h"
#include "foundation/PackedDateTime.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

constexpr int64_t kWeekSeconds = 604800;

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

// The Message-ID of each record, read once. Kept by record index (a million
// small strings in a hash map cost more than the lookups themselves).
class MessageIdCache {
 public:
  MessageIdCache(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source)
      : m_records(records), m_source(source), m_ids(records.size()), m_read(records.size(), 0) {}

  // Empty when the header gives none.
  const std::string& Of(uint32_t index) {
    std::string& id = m_ids[index];
    if (m_read[index] == 0) {
      m_read[index] = 1;
      if (!m_source.ReadMessageId(m_records[index], id)) id.clear();
    }
    return id;
  }

 private:
  const std::vector<MAILADDATA>& m_records;
  ThreadHeaderSource& m_source;
  std::vector<std::string> m_ids;
  std::vector<uint8_t> m_read;
};

// Message-ID lookup among records sorted by ThreadLookupBefore: the first
// record in that order whose Message-ID is the wanted one and whose date is
// not after the limit. Keys are CRCs, evenly spread, so the records are
// placed into about as many buckets as there are records by the top bits of
// their key (one counting pass instead of a comparison sort of the room), and
// a lookup goes straight to its bucket in the array of keys instead of
// binary-searching through the records, which missed the cache at each step.
class MessageIdLookup {
 public:
  MessageIdLookup(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices, MessageIdCache& ids)
      : m_records(records), m_ids(ids) {
    Place(indices);
  }

  // The id of the record found, 0 for none.
  uint32_t Find(std::string_view messageId, uint32_t dateLimit) {
    if (m_keys.empty()) return 0;
    const uint32_t key = Crc32OfStringA(messageId);
    const size_t bucket = key >> m_shift;
    size_t lo = m_bucketStart[bucket];
    const size_t bucketEnd = m_bucketStart[bucket + 1];
    while (lo < bucketEnd && m_keys[lo] < key) ++lo;
    if (lo == bucketEnd || m_keys[lo] != key) return 0;
    size_t hi = lo + 1;
    while (hi < bucketEnd && m_keys[hi] == key) ++hi;
    if (hi - lo <= kShortWalk) {
      for (size_t pos = lo; pos < hi; ++pos) {
        const MAILADDATA& candidate = m_records[m_sorted[pos]];
        if (candidate.date > dateLimit) continue;
        if (m_ids.Of(m_sorted[pos]) == messageId) return candidate.id;
      }
      return 0;
    }
    const Group& group = GroupAt(lo, hi);
    const auto found = group.find(std::string(messageId));
    if (found == group.end()) return 0;
    const std::vector<uint32_t>& dates = found->second.dates;
    const size_t within = static_cast<size_t>(std::upper_bound(dates.begin(), dates.end(), dateLimit) - dates.begin());
    if (within == 0) return 0;
    return m_records[m_sorted[found->second.earliestPosition[within - 1]]].id;
  }

 private:
  // Sorts the records into m_sorted and m_keys (ThreadLookupBefore order)
  // and fills the bucket starts.
  void Place(const std::vector<uint32_t>& indices) {
    int bits = 1;
    while (bits < kMaxBucketBits && (size_t{1} << bits) < indices.size()) ++bits;
    m_shift = 32 - bits;
    const size_t buckets = size_t{1} << bits;
    m_bucketStart.assign(buckets + 1, 0);
    for (const uint32_t index : indices) ++m_bucketStart[(m_records[index].key >> m_shift) + 1];
    for (size_t b = 1; b <= buckets; ++b) m_bucketStart[b] += m_bucketStart[b - 1];
    std::vector<uint32_t> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
    m_sorted.resize(indices.size());
    for (const uint32_t index : indices) m_sorted[next[m_records[index].key >> m_shift]++] = index;
    // Within a bucket (one or two records as a rule; all of them when every
    // key is the same) the full order.
    for (size_t b = 0; b < buckets; ++b) {
      const auto first = m_sorted.begin() + static_cast<ptrdiff_t>(m_bucketStart[b]);
      const auto last = m_sorted.begin() + static_cast<ptrdiff_t>(m_bucketStart[b + 1]);
      if (last - first > 1) {
        std::sort(first, last, [&](uint32_t x, uint32_t y) { return ThreadLookupBefore(m_records[x], m_records[y]); });
      }
    }
    m_keys.resize(m_sorted.size());
    for (size_t i = 0; i < m_sorted.size(); ++i) m_keys[i] = m_records[m_sorted[i]].key;
  }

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
      const std::string& id = m_ids.Of(m_sorted[pos]);
      if (!id.empty()) entries[id].emplace_back(m_records[m_sorted[pos]].date, pos);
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
  std::vector<uint32_t> m_sorted;        // record indices in ThreadLookupBefore order
  std::vector<uint32_t> m_keys;          // the key of each entry of m_sorted
  std::vector<uint32_t> m_bucketStart;   // first position of each bucket, and the end
  int m_shift = 31;                      // a key's bucket is key >> m_shift
  std::unordered_map<size_t, Group> m_groups;
};

enum class SearchMode { set, mark };

// The parent search of one record. True when its parent data or (marking)
// its work flag changed.
bool SearchParent(MAILADDATA& record, SearchMode mode, MessageIdLookup& lookup, ThreadHeaderSource& source,
                  std::vector<std::string>& refs) {
  const uint32_t oldParent = record.parentId;
  const uint16_t oldDistance = record.referenceDistance;
  if (oldDistance == 0 || (oldDistance == 1 && oldParent == 0)) return false;
  refs.clear();
  if (!source.ReadReferences(record, refs)) return false;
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
    const uint32_t found = lookup.Find(refs[i], limit);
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
  std::vector<std::string> refs;
  const auto step = [&] {
    if (onStep) onStep();
  };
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
      for (MAILADDATA& record : records) {
        if (!IsMime(record) || IsFlagged(record) || record.date < from) continue;
        changed |= SearchParent(record, SearchMode::mark, lookup, source, refs);
        step();
      }
    }
  }

  std::vector<uint32_t> mime;
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (IsMime(records[i])) mime.push_back(i);
  }
  MessageIdLookup lookup(records, mime, ids);
  for (MAILADDATA& record : records) {
    if (!IsMime(record) || !IsFlagged(record)) continue;
    changed |= SearchParent(record, SearchMode::set, lookup, source, refs);
    step();
  }
  return changed;
}

}  // namespace taruvo
