// Parent extraction of the thread view: the articles looked up are put in
// key order, and the references of the articles searched are matched with
// them in sorted rounds (ThreadParentSearch), so that a large room is read
// in order as a sort reads it. Each record's Message-ID is read at most once
// per run, and only when a reference's key meets it.
#include "store/room/ThreadExtraction.h"

#include <algorithm>
#include <chrono>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/files/HugePages.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadArticleIndex.h"
#include "store/room/ThreadParentSearch.h"

namespace taruvo {

namespace {

constexpr int64_t kWeekSeconds = 604800;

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

uint32_t ThreadParentDateLimit(uint32_t date) {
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
  ThreadMessageIds ids(records, source);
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
      ThreadArticleIndex lookup(records, collected, ids);
      changed |= SearchThreadParents(records, older, ThreadSearchMode::mark, lookup, source, onStep);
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
  ThreadArticleIndex lookup(records, mime, ids);
  changed |= SearchThreadParents(records, flagged, ThreadSearchMode::set, lookup, source, onStep);
  return changed;
}

}  // namespace taruvo
