// Checking a foreign index against its text log.
#include "store/files/IndexTextCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "store/files/StatusLine.h"
#include "store/files/TextLogHead.h"
#include "store/files/TextLogRebuild.h"

namespace taruvo {

namespace {

// The status line and its CR LF in front of an article.
constexpr uint64_t kLineWithEnd = kMailStatusLineLength + 2;

bool StatusLineFits(const MAILADDATA& record, std::string_view line, bool lineRequired) {
  if (!StartsWithStatusMark(line)) return !lineRequired;
  if (line.substr(kMailStatusLineLength) != "\r\n") return false;
  MAILADDATA decoded;
  if (!DecodeMailStatusLine(decoded, line.substr(0, kMailStatusLineLength)) || decoded.id != record.id) return false;
  uint64_t sealedLength = 0;
  switch (ReadStatusSeal(line.substr(0, kMailStatusLineLength), sealedLength)) {
    case StatusSeal::Sealed:
      return sealedLength == record.length;
    case StatusSeal::Unsealed:
      return true;
    case StatusSeal::Broken:
      return false;
  }
  return false;
}

// Whether every article the log's status lines describe, outside the
// articles the index lists, was removed: articles the store deleted carry
// the removed flag in their lines, so a live one in a gap (or after the
// last listed article) is one the index lost. byPlace: the index's
// records by text offset, already known to lie apart inside the log.
bool LogHoldsNoUnlistedArticle(const std::vector<const MAILADDATA*>& byPlace, CXXFile& text) {
  TextLogRebuildHooks hooks;
  hooks.decode = [](MAILADDATA& record, std::string_view line) { return DecodeMailStatusLine(record, line); };
  text.SeekToBegin();
  const std::optional<std::vector<MAILADDATA>> found = RebuildRecordsFromText(text, kMailStatusLineLength, hooks);
  if (!found) return false;
  for (const MAILADDATA& article : *found) {
    // The last listed article that starts at or before this one.
    const auto after = std::upper_bound(byPlace.begin(), byPlace.end(), article.textOffset,
                                        [](uint64_t at, const MAILADDATA* r) { return at < r->textOffset; });
    if (after == byPlace.begin()) return false;
    const MAILADDATA& listed = **(after - 1);
    if (listed.textOffset == article.textOffset) continue;
    // A line inside a listed article is part of its text (a mail quoting a
    // status line), not an article of its own.
    const uint64_t lineStart = article.textOffset - kLineWithEnd;
    if (lineStart >= listed.textOffset && lineStart < listed.textOffset + listed.length) continue;
    return false;
  }
  return true;
}

}  // namespace

bool IndexMatchesText(std::span<const MAILADDATA> records, CXXFile& text) {
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].id <= records[i - 1].id) return false;
  }
  if (!records.empty() && records.front().id == 0) return false;
  try {
    text.SeekToBegin();
    const TextLogHead head = ReadTextLogHead(text);
    const bool linesRequired = head.marker == TextLogHead::Marker::A;
    const uint64_t length = text.GetLength();
    std::vector<const MAILADDATA*> byPlace;
    byPlace.reserve(records.size());
    for (const MAILADDATA& record : records) byPlace.push_back(&record);
    std::sort(byPlace.begin(), byPlace.end(),
              [](const MAILADDATA* a, const MAILADDATA* b) { return a->textOffset < b->textOffset; });
    uint64_t previousEnd = head.bodyStart;
    std::string line(kLineWithEnd, '\0');
    for (const MAILADDATA* record : byPlace) {
      const uint64_t start = record->textOffset;
      if (start < previousEnd || start > length || record->length > length - start) return false;
      if (start >= previousEnd + kLineWithEnd) {
        text.Seek(static_cast<int64_t>(start - kLineWithEnd), SeekOrigin::Begin);
        if (text.Read(line.data(), static_cast<uint32_t>(kLineWithEnd)) != kLineWithEnd) return false;
        if (!StatusLineFits(*record, line, linesRequired)) return false;
      } else if (linesRequired) {
        return false;
      }
      previousEnd = start + record->length;
    }
    if (!LogHoldsNoUnlistedArticle(byPlace, text)) return false;
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

}  // namespace taruvo
