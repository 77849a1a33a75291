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

// The Message-ID of each record, read once.
class MessageIdCache {
 public:
  MessageIdCache(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source)
      : m_records(records), m_source(source) {}

  // Empty when the header gives none.
  const std::string& Of(uint32_t index) {
    auto [it, inserted] = m_ids.try_emplace(index);
    if (inserted && !m_source.ReadMessageId(m_records[index], it->second)) it->second.clear();
    return it->second;
  }

 private:
  const std::vector<MAILADDATA>& m_records;
  ThreadHeaderSource& m_source;
  std::unordered_map<uint32_t, std::string> m_ids;
};

// Message-ID lookup among records sorted by ThreadLookupBefore: the first
// record in that order whose Message-ID is the wanted one and whose date is
// not after the limit.
class MessageIdLookup {
 public:
  MessageIdLookup(const std::vector<MAILADDATA>& records, std::vector<uint32_t> sorted, MessageIdCache& ids)
      : m_records(records), m_sorted(std::move(sorted)), m_ids(ids) {}

  // The id of the record found, 0 for none.
  uint32_t Find(std::string_view messageId, uint32_t dateLimit) {
    const uint32_t key = Crc32OfStringA(messageId);
    const auto keyOf = [&](uint32_t index) { return m_records[index].key; };
    const auto first = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                        [&](uint32_t index, uint32_t k) { return keyOf(index) < k; });
    if (first == m_sorted.end() || keyOf(*first) != key) return 0;
    const auto last = std::upper_bound(first, m_sorted.end(), key,
                                       [&](uint32_t k, uint32_t index) { return k < keyOf(index); });
    const size_t lo = static_cast<size_t>(first - m_sorted.begin());
    const size_t hi = static_cast<size_t>(last - m_sorted.begin());
    if (hi - lo <= kShortWalk) {
      for (size_t pos = lo; pos < hi; ++pos) {
        const MAILADDATA& candidate = m_records[m_sorted[pos]];
        if (candidate.date > dateLimit) continue;
        if (m_ids.Of(m_sorted[pos]) == messageId) return candidate.id;
      }
      return 0;
    }
    const Group& group = GroupAt(lo, hi);
    const auto bucket = group.find(std::string(messageId));
    if (bucket == group.end()) return 0;
    const std::vector<uint32_t>& dates = bucket->second.dates;
    const size_t within = static_cast<size_t>(std::upper_bound(dates.begin(), dates.end(), dateLimit) - dates.begin());
    if (within == 0) return 0;
    return m_records[m_sorted[bucket->second.earliestPosition[within - 1]]].id;
  }

 private:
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
  std::vector<uint32_t> m_sorted;
  MessageIdCache& m_ids;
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

std::vector<uint32_t> SortedForLookup(const std::vector<MAILADDATA>& records, std::vector<uint32_t> indices) {
  std::sort(indices.begin(), indices.end(),
            [&](uint32_t a, uint32_t b) { return ThreadLookupBefore(records[a], records[b]); });
  return indices;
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
      MessageIdLookup lookup(records, SortedForLookup(records, std::move(collected)), ids);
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
  MessageIdLookup lookup(records, SortedForLookup(records, std::move(mime)), ids);
  for (MAILADDATA& record : records) {
    if (!IsMime(record) || !IsFlagged(record)) continue;
    changed |= SearchParent(record, SearchMode::set, lookup, source, refs);
    step();
  }
  return changed;
}

}  // namespace taruvo
