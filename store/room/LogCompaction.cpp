// Compaction of a room's text log, and the recovery of one cut short.
//
// The new log is written to LOG/L0000012.$T$ and the index that describes it
// to LOG/L0000012.$I$, both synced with their folder, before the new log is
// renamed over the old one; that rename is the moment of commit. The index
// is renamed into place after it. So at every moment after a crash:
// - $T$ still there: the old log and the old index are untouched and belong
//   together; the leftovers are deleted.
// - $T$ gone but $I$ there: the new log is in place and $I$ describes it;
//   it is renamed over the index.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "foundation/CProgressionDisplay.h"
#include "foundation/files/ByteScramble.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/files/RemoveQuietly.h"
#include "platform/services/UserPrompt.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogHead.h"
#include "store/room/CTArticleData.h"
#include "store/room/LogCompaction.h"
#include "store/services/SessionEnding.h"

namespace taruvo {
namespace {

std::filesystem::path WithExtension(std::filesystem::path base, const char* extension) {
  base += extension;
  return base;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The logs are copied in their stored form: the scrambling works byte by
// byte, so an article's bytes go from the old log to the new one as they
// are, in blocks this large, and only the status lines made here are
// scrambled on the way.
constexpr int32_t kCopyBlock = 1 << 20;

// Writes plain bytes to a file opened without the transform.
void WriteScrambled(CXXFile& out, std::string_view plain) {
  std::string stored(plain.size(), '\0');
  ScrambleBytes(reinterpret_cast<const uint8_t*>(plain.data()), reinterpret_cast<uint8_t*>(stored.data()),
                plain.size());
  out.Write(stored.data(), static_cast<uint32_t>(stored.size()));
}

// Copies exactly length bytes from the old log's position to the new log's,
// a view of the old log's block at a time; a short read means the log
// changed under us or is damaged: abort.
void CopyArticle(CXXFile& from, CXXFile& to, uint64_t length) {
  while (length > 0) {
    const uint64_t blockLeft = kCopyBlock - from.GetPosition() % kCopyBlock;
    const uint32_t want = static_cast<uint32_t>(std::min(length, blockLeft));
    const std::optional<CXXFile::SharedBytes> piece = from.ReadShared(want);
    if (!piece || piece->size != want) throw CFileException(CFileException::endOfFile, -1, from.GetFilePath());
    to.Write(piece->data, piece->size);
    length -= want;
  }
}

// Whether the article's last two bytes are CR LF (read in stored form).
bool EndsWithLineEnd(CXXFile& log, const MAILADDATA& record) {
  if (record.length < 2) return false;
  log.Seek(static_cast<int64_t>(record.textOffset + record.length - 2), SeekOrigin::Begin);
  uint8_t end[2] = {};
  return log.Read(end, 2) == 2 && end[0] == ScrambleByte('\r') && end[1] == ScrambleByte('\n');
}

}  // namespace

void LogCompaction::RecoverInterruptedCompaction() {
  const std::filesystem::path base = StoreFilePath(m_store.LogBase());
  const std::filesystem::path newLog = WithExtension(base, ".$T$");
  const std::filesystem::path newIndex = WithExtension(base, ".$I$");
  if (Exists(newIndex) && !Exists(newLog)) {
    // The new log was committed; its index had not been put in place yet.
    if (RenameDurably(newIndex, StoreFilePath(m_store.KeyPath()))) return;
  }
  RemoveQuietly(newLog);
  RemoveQuietly(newIndex);
}

LogCompaction::CompactResult LogCompaction::Compact(bool report, bool force) {
  // While the session ends the desktop allows little time: a rewrite cut
  // off then would only leave work for the next load.
  if (SessionEnding() || m_store.LoadFailed()) return CompactResult::Refused;
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!m_store.OpenTextForRead(log)) return CompactResult::Failed;
  const TextLogHead head = ReadTextLogHead(log);
  const bool mustRewrite = head.warningLine || head.marker != TextLogHead::Marker::A;
  if (!mustRewrite && !force) return CompactResult::NothingToDo;

  const std::u16string label = m_store.RoomName() + u" " + std::u16string(StoreResourceText(StoreText::kFreeingSpace));
  CProgressionDisplay sizing(label + u"(容量計算中)", -1, 1, true);
  const uint64_t lineSize = m_store.GetStatusLineLength() + 2;
  uint64_t compactSize = kTextLogHead.size();
  for (const MAILADDATA& record : m_store.m_index.records) compactSize += record.length + lineSize;
  if (!mustRewrite && log.GetLength() <= compactSize) {
    if (report) {
      m_store.KeepReport(StoreReport{Failure{{}, std::u16string(StoreResourceText(StoreText::kNoSpaceToFree))},
                                     UserPrompt::Kind::Information});
    }
    return CompactResult::NothingToDo;
  }
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(DataFolder(), ec);
  // Each article may gain a line end; the index goes beside it too.
  if (!ec && compactSize + 2 * m_store.m_index.records.size() + 66 * m_store.m_index.records.size() > space.available) {
    m_store.KeepReport(StoreReport{Failure{{}, std::u16string(StoreResourceText(StoreText::kDiskTooFull))},
                                   UserPrompt::Kind::Warning});
    return CompactResult::Refused;
  }
  sizing.Show(false);

  const std::filesystem::path base = StoreFilePath(m_store.LogBase());
  const std::filesystem::path newLogPath = WithExtension(base, ".$T$");
  const std::filesystem::path newIndexPath = WithExtension(base, ".$I$");
  RemoveQuietly(newIndexPath);
  IndexContents compacted = m_store.m_index;
  // Opened again without the transform for the copy.
  log.Close();
  try {
    CProgressionDisplay progress(label, 0, 10, true);
    CXXFile stored(kCopyBlock);
    if (!stored.Open(m_store.GetTextFilePath(), CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::typeBinary)) {
      return CompactResult::Failed;
    }
    CXXFile out(kCopyBlock);
    if (!out.Open(newLogPath,
                  CFileMode::modeCreate | CFileMode::modeReadWrite | CFileMode::shareExclusive | CFileMode::typeBinary)) {
      return CompactResult::Failed;
    }
    StoreKillPoint("compact-create");
    WriteScrambled(out, kTextLogHead);
    int64_t done = 0;
    for (MAILADDATA& record : compacted.records) {
      const bool addLineEnd = !EndsWithLineEnd(stored, record);
      const uint64_t oldOffset = record.textOffset;
      const uint32_t oldLength = record.length;
      record.length = oldLength + (addLineEnd ? 2 : 0);
      WriteScrambled(out, m_store.GetStatusLine(record) + "\r\n");
      record.textOffset = out.GetPosition();
      stored.Seek(static_cast<int64_t>(oldOffset), SeekOrigin::Begin);
      CopyArticle(stored, out, oldLength);
      if (addLineEnd) WriteScrambled(out, "\r\n");
      StoreKillPoint("compact-article");
      progress.SetPos(++done);
    }
    if (!out.Flush()) throw CFileException(CFileException::hardIO, -1, newLogPath);
    StoreKillPoint("compact-sync");
    out.Close();
    stored.Close();
    std::string image;
    CArchive ar = CArchive::ForStoring(image, newIndexPath);
    StoreIndex(ar, compacted, m_store.Threading());
    if (!WriteSyncedFile(newIndexPath, image)) throw CFileException(CFileException::diskFull, -1, newIndexPath);
    StoreKillPoint("compact-index-written");
  } catch (const CFileException& e) {
    std::fprintf(stderr, "taruvo: compaction of %s stopped: %s\n", newLogPath.c_str(), e.what());
    RemoveQuietly(newLogPath);
    RemoveQuietly(newIndexPath);
    return CompactResult::Failed;
  }
  // The commit: from here on the new log is the log.
  if (!RenameDurably(newLogPath, m_store.GetTextFilePath())) {
    if (Exists(newLogPath)) {
      RemoveQuietly(newLogPath);
      RemoveQuietly(newIndexPath);
      return CompactResult::Failed;
    }
    // Renamed, but the folder did not sync: the new log is in place all the same.
  }
  m_store.m_index.records = std::move(compacted.records);
  // The removed articles are gone from the new log.
  m_store.m_leftIndex.clear();
  const std::filesystem::path indexPath = StoreFilePath(m_store.KeyPath());
  if (!RenameDurably(newIndexPath, indexPath)) {
    if (Exists(newIndexPath)) {
      // The old index no longer fits the log: better none (a rebuild from
      // the new log, whose status lines are current) than a wrong one.
      RemoveQuietly(indexPath);
      RemoveQuietly(newIndexPath);
    }
    m_store.SetChanged();
  }
  if (m_store.m_index.records.empty()) {
    if (const Outcome saved = m_store.SaveAndDropEmptyText(); !saved) m_store.KeepReport(StoreReport{saved.Error()});
  }
  return CompactResult::Done;
}

}  // namespace taruvo
