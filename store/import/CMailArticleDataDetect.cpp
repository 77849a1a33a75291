// Finding the duplicates among a room's MIME articles in two phases: the
// articles are keyed by their Message-ID key and server id, then each group
// of equal keys is compared by account, server id and reduced header. Only
// copies fetched from one account's one server mail qualify: mails that
// differ in a Received line (delivered twice) are not duplicates.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "codec/header/HeaderFieldLines.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/services/UserPrompt.h"
#include "store/import/DuplicateProgress.h"
#include "store/room/CMailArticleData.h"
#include "store/room/DuplicateKeys.h"

namespace taruvo {

namespace {

constexpr size_t kProgressEvery = 10;

struct DetectEntry {
  uint32_t key = 0;
  uint32_t uidlCrc = 0;
  uint32_t position = 0;  // in the display order
  bool done = false;
};

bool SamePair(const DetectEntry& a, const DetectEntry& b) { return a.key == b.key && a.uidlCrc == b.uidlCrc; }

// An article as compared: account, server id and the reduced header.
struct ComparedHead {
  std::u16string account;
  std::string uidl;
  HeaderLines lines;
  bool whole = false;
  uint32_t recordIndex = 0;
};

// The header lines that tell two copies of one mail apart, with their
// continuation lines.
HeaderLines ReduceHeader(const HeaderLines& lines) {
  static constexpr std::array<std::string_view, 9> kKept = {"Subject", "From",     "Reply-To", "To",        "Cc",
                                                            "Bcc",     "Received", "Date",     "Message-ID"};
  HeaderLines reduced;
  bool keeping = false;
  for (const std::string& line : lines) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (keeping) reduced.push_back(line);
      continue;
    }
    std::string_view cursor = line;
    std::string_view name;
    keeping = ReadHeaderFieldName(cursor, name) &&
              std::any_of(kKept.begin(), kKept.end(), [&](std::string_view kept) { return EqualsNoCase(name, kept); });
    if (keeping) reduced.push_back(line);
  }
  return reduced;
}

bool IsDuplicateOf(const ComparedHead& reference, const ComparedHead& other) {
  return CompareOwnAddresses(reference.account, other.account) == 0 && reference.uidl == other.uidl &&
         reference.lines == other.lines;
}

}  // namespace

void CMailArticleData::DetectDuplicates(std::vector<uint8_t>& result, DuplicateProgress& progress) {
  auto& records = m_index.records;
  if (records.empty()) return;
  result.assign(records.size(), 0);
  CXXFile log(kTextBlockSize);
  if (!OpenTextForRead(log)) {
    // Told before the caller shows its (empty) result.
    TellUser(u"テキストファイルを開けません");
    return;
  }
  std::vector<uint32_t> order;
  GetDisplayOrder(1, order);

  // Reads an article's internal lines and reduced header; nothing when they
  // cannot be read.
  const auto readHead = [&](uint32_t recordIndex) -> std::optional<ComparedHead> {
    MAILADDATA& record = records[recordIndex];
    try {
      INTERNAL_HEADER internal;
      const uint64_t end = record.textOffset + StoredLength(record, log);
      if (ReadInternalHead(log, record, internal) >= end) return std::nullopt;
      HeaderLines lines;
      ReadHeaderBlock(log, end, lines);
      return ComparedHead{internal.account, internal.uidl, ReduceHeader(lines),
                          (record.flags & MailFlag::kContent) != 0, recordIndex};
    } catch (const CFileException&) {
      return std::nullopt;
    }
  };

  progress.StartPhase(1, order.size());
  std::vector<DetectEntry> entries;
  for (size_t position = 0; position < order.size(); ++position) {
    if (position % kProgressEvery == 0 && progress.Step(position)) return;
    MAILADDATA& record = records[order[position]];
    if ((record.kind & MailKind::kMime) == 0) continue;
    INTERNAL_HEADER internal;
    try {
      (void)ReadInternalHead(log, record, internal);
    } catch (const CFileException&) {
      continue;
    }
    entries.push_back(DetectEntry{record.key, Crc32OfStringA(internal.uidl), static_cast<uint32_t>(position)});
  }
  std::sort(entries.begin(), entries.end(), [](const DetectEntry& a, const DetectEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.uidlCrc != b.uidlCrc) return a.uidlCrc < b.uidlCrc;
    return a.position < b.position;
  });

  progress.StartPhase(2, entries.size());
  size_t i = 0;
  size_t steps = 0;
  while (i + 1 < entries.size()) {
    if (entries[i].done) {
      ++i;
      continue;
    }
    if (steps++ % kProgressEvery == 0 && progress.Step(i)) return;
    entries[i].done = true;
    if (!SamePair(entries[i], entries[i + 1])) {
      ++i;
      continue;
    }
    std::optional<ComparedHead> reference = readHead(order[entries[i].position]);
    if (!reference) {
      ++i;
      continue;
    }
    bool allMatched = true;
    size_t last = i;
    for (size_t j = i + 1; j < entries.size() && SamePair(entries[i], entries[j]); ++j) {
      if (entries[j].done) continue;
      std::optional<ComparedHead> other = readHead(order[entries[j].position]);
      if (!other) continue;
      if (!IsDuplicateOf(*reference, *other)) {
        allMatched = false;
        break;
      }
      // The copy that holds the whole mail is the one kept.
      if (!reference->whole && other->whole) {
        result[reference->recordIndex] = 1;
        reference = std::move(other);
      } else {
        result[other->recordIndex] = 1;
      }
      entries[j].done = true;
      last = j;
    }
    i = allMatched ? last + 1 : i + 1;
  }
}

}  // namespace taruvo
