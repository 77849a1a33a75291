// Copying the articles of a predecessor mailbox into its new room: the new
// text log is written beside the room's files, cut back to its last whole
// article when a write fails, synced with an index that describes it, and
// renamed into place; then the store takes the records.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/MemberIds.h"
#include "migrate/OldMailBoxImport.h"
#include "platform/archive/CArchive.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/files/HugePages.h"
#include "platform/files/RemoveQuietly.h"
#include "platform/text/WideText.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/files/IndexFile.h"
#include "store/files/KillPoints.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/TextLogHead.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CTArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

// The whole view of the room changed.
constexpr int64_t kImportChangedAll = -1;
// The progress is refreshed (and window events run) every this many records.
constexpr size_t kImportRefreshEvery = 10;
// The new log is handed to the disk every this many bytes: the sync before
// the commit then finds most of it written while the copy went on, instead
// of all of it at once.
constexpr uint64_t kImportWriteBackEvery = uint64_t{8} << 20;

std::filesystem::path BesideRoomFile(const CTArticleData& store, const char* extension) {
  std::filesystem::path path = StoreFilePath(store.LogBase());
  path += extension;
  return path;
}

// The internal lines of an imported article: its account when the member
// is known, then the blank line that ends them.
std::string InternalLinesFor(const OLDMAILADDATA& old) {
  std::string lines;
  const std::string id = MemberNumberToIdText(old.memberNumber);
  if (id != kUnknownMemberIdText) {
    lines += "My-Account: " + id + "@" + Utf16ToCp932(PredecessorMailDomain()) + "\r\n";
  }
  lines += "\r\n";
  return lines;
}

MAILADDATA RecordFor(const OLDMAILADDATA& old, size_t position) {
  MAILADDATA record;
  record.id = static_cast<uint32_t>(position + 1);
  record.number = record.id;
  record.date = old.date;
  record.timestamp = static_cast<int64_t>(old.arrival);
  record.timestamp2 = record.timestamp;
  record.flags = old.flags;
  record.key = 0;
  // Never the MIME bit: the predecessor's decoder reads these articles.
  record.kind = static_cast<uint16_t>(old.kind & OldMailKind::kSent);
  record.parentId = 0;
  record.referenceDistance = kUnresolvedReference;
  record.cacheOffset = kNoCacheOffset;
  return record;
}

// Cuts the file to length and syncs it; false when that failed.
bool CutBackDurably(const std::filesystem::path& path, uint64_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, static_cast<off_t>(length)) == 0 && fsync(fd) == 0;
  close(fd);
  return ok;
}

// After a failed write: the records whose articles are wholly on disk, the
// file cut after the last of them. The file's own length counts, not what
// was handed to it, since a block that failed may have been written in part;
// so does sure, where the disk is known to have failed a write after it.
void KeepWholeArticles(const std::filesystem::path& path, std::vector<MAILADDATA>& records, uint64_t sure) {
  std::error_code ec;
  const uint64_t onDisk = std::min(std::filesystem::file_size(path, ec), sure);
  if (ec || onDisk < kTextLogHead.size()) {
    records.clear();
    return;
  }
  while (!records.empty() && records.back().textOffset + records.back().length > onDisk) records.pop_back();
  const uint64_t end = records.empty() ? kTextLogHead.size() : records.back().textOffset + records.back().length;
  if (!CutBackDurably(path, end)) records.clear();
}

std::u16string CountText(size_t n) { return Utf8ToUtf16(std::to_string(n)); }

}  // namespace

void OldMailBoxImport::CopyIntoRoom(const COldMailArticleData& old, CXXFile& source, CRoomInfo& room,
                                    OldMailBoxImportResult& result) {
  OldMailBoxImportCounts& counts = result.counts;
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(room);
  auto* store = handle == nullptr ? nullptr : dynamic_cast<CTArticleData*>(handle->Object());
  if (store == nullptr || !handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    result.messages.push_back(Failure{{}, room.ShownName() + u"\r\nメールボックスを開けないため、取り込みを中止します。"});
    return;
  }
  if (store->GetRecordCount() != 0) {
    result.messages.push_back(Failure{{}, std::u16string(kImportTargetNotEmpty)});
    handle->Unlock(0);
    (void)handle->Release();
    return;
  }
  const std::filesystem::path newText = BesideRoomFile(*store, ".$T$");
  const std::filesystem::path newIndex = BesideRoomFile(*store, ".$I$");
  RemoveQuietly(newIndex);
  auto out = std::make_unique<CXXFile>(CTArticleData::kTextBlockSize, m_opener);
  if (!out->Open(newText, CFileMode::modeCreate | CFileMode::modeReadWrite | CFileMode::shareExclusive |
                              CFileMode::typeBinary,
                 true)) {
    result.messages.push_back(Failure{newText, u" ファイルを作れないため、取り込みを中止します。"});
    handle->Unlock(0);
    (void)handle->Release();
    return;
  }
  m_progress.Open(counts);
  result.progressShown = true;

  std::vector<MAILADDATA> records;
  records.reserve(old.Records().size());
  // Tens of megabytes for a large mailbox, written once: huge pages spare
  // a fault for every 4 KiB of them, which cost more than the writes.
  AdviseHugePages(records.data(), records.capacity() * sizeof(MAILADDATA));
  size_t damaged = 0;
  bool copyStopped = false;
  bool readFailed = false;
  // Where the disk failed a write that its write-back told of.
  uint64_t surelyWritten = std::numeric_limits<uint64_t>::max();
  CopyBuffer copier(kCopyChunk);
  try {
    WriteTextHeader(*out);
    uint64_t wholeEnd = out->GetPosition();
    uint64_t writeBackFrom = 0;
    uint64_t forgetFrom = 0;
    for (size_t i = 0; i < old.Records().size(); ++i) {
      const OLDMAILADDATA& article = old.Records()[i];
      if (i % kImportRefreshEvery == 0) m_progress.Refresh(counts);
      if ((article.kind & OldMailKind::kSendBook) != 0) {
        ++counts.notImportable;
        ++counts.sendBook;
        continue;
      }
      if ((article.kind & OldMailKind::kAbsenceNotice) != 0) {
        ++counts.notImportable;
        ++counts.absenceNotices;
        continue;
      }
      if ((article.kind & OldMailKind::kBinary) != 0) {
        ++counts.notImportable;
        ++counts.binaryMails;
        continue;
      }
      MAILADDATA record = RecordFor(article, i);
      const std::string internal = InternalLinesFor(article);
      if (uint64_t{article.length} + internal.size() > 0xFFFFFFFFu) {
        ++counts.notImportable;
        ++damaged;
        continue;
      }
      record.internalHeaderLength = static_cast<uint16_t>(internal.size());
      record.length = static_cast<uint32_t>(internal.size() + article.length);
      // The status line carries the article's final length, so that a
      // rebuild from the text finds the same record.
      const std::string line = store->GetStatusLine(record) + "\r\n";
      out->Write(line.data(), static_cast<uint32_t>(line.size()));
      record.textOffset = out->GetPosition();
      out->Write(internal.data(), static_cast<uint32_t>(internal.size()));
      if (copier.CopyStream(*out, source, article.offset, article.length) != article.length) {
        // The predecessor's text ends before the article does: none of it.
        out->SetLength(wholeEnd);
        ++counts.notImportable;
        ++damaged;
        continue;
      }
      wholeEnd = out->GetPosition();
      if (wholeEnd - writeBackFrom >= kImportWriteBackEvery) {
        out->StartWriteBack();
        // What went to the disk a step earlier is written by now: the cache
        // lets it go, and the next blocks reuse its memory. Kept, a large
        // mailbox filled the memory with its new log and every further
        // page was one the system had to find anew, so that the work per
        // article grew with the mailbox.
        try {
          forgetFrom = out->ForgetWritten(forgetFrom, writeBackFrom);
        } catch (const CFileException&) {
          // Every earlier wait found the bytes before forgetFrom written.
          surelyWritten = forgetFrom;
          throw;
        }
        writeBackFrom = wholeEnd;
      }
      records.push_back(record);
      ++counts.imported;
      ++((record.kind & MailKind::kSent) != 0 ? counts.sent : counts.received);
      StoreKillPoint("predecessor-article");
    }
    if (!out->Flush()) {
      // The system tells of a failed write-back once: what the failed sync
      // covered may not be on the disk although the file reads back whole,
      // so only what an earlier wait found written is kept.
      surelyWritten = forgetFrom;
      throw CFileException(CFileException::hardIO, -1, newText);
    }
    out->Close();
  } catch (const CFileException& error) {
    std::fprintf(stderr, "taruvo: import of %s stopped: %s\n", newText.c_str(), error.what());
    copyStopped = true;
    // The predecessor's text failing to read is no full disk: the user
    // should look at that file (or its disk), not free space.
    readFailed = !source.GetFilePath().empty() && error.GetFileName() == source.GetFilePath();
  }
  out.reset();
  StoreKillPoint("predecessor-text-synced");
  if (copyStopped) {
    KeepWholeArticles(newText, records, surelyWritten);
    counts.imported = static_cast<int32_t>(records.size());
    counts.sent = 0;
    for (const MAILADDATA& record : records) counts.sent += (record.kind & MailKind::kSent) != 0 ? 1 : 0;
    counts.received = counts.imported - counts.sent;
    const std::u16string kept =
        u"取り込みを途中で中止しました。取り込めた " + CountText(records.size()) + u" 件のアーティクルは残してあります。";
    result.messages.push_back(readFailed ? Failure{source.GetFilePath(), u" ファイルを読み込めないため、" + kept}
                                         : Failure{newText,
                                                   u" ファイルに書き込めないため（ディスクの空きが足りない可能性があります）、" +
                                                       kept});
  }
  if (damaged != 0) {
    result.messages.push_back(Failure{{}, old.Name() + u"\r\n" + CountText(damaged) +
                                              u" 件のアーティクルは取り込み元のテキストファイルに収まらないため、"
                                              u"取り込めませんでした。"});
  }

  if (!records.empty()) {
    store->MergeRecords(std::move(records), false);
    bool committed = false;
    std::string image;
    CArchive ar = CArchive::ForStoring(image, newIndex);
    StoreIndex(ar, store->Index(), store->Threading());
    if (WriteSyncedFile(newIndex, image)) {
      StoreKillPoint("predecessor-index-written");
      // The commit: from here on the new log is the room's log.
      committed = RenameDurably(newText, store->GetTextFilePath()) || !std::filesystem::exists(newText);
    }
    if (committed) {
      StoreKillPoint("predecessor-committed");
      // A failed rename leaves $I$, which the room's next load puts in
      // place; the store saves the index itself as well when it is released.
      (void)RenameDurably(newIndex, StoreFilePath(store->KeyPath()));
    } else {
      RemoveQuietly(newIndex);
      store->Index() = IndexContents{};
      store->RecountMarks();
      counts.imported = counts.received = counts.sent = 0;
      result.messages.push_back(Failure{store->GetTextFilePath(), u" ファイルを置けないため、取り込みを中止しました。"});
    }
  }
  RemoveQuietly(newText);
  store->PublishCounts(false);
  handle->Unlock(kImportChangedAll);
  for (StoreReport& report : store->TakeReports()) result.messages.push_back(report.failure);
  if (Outcome released = handle->Release(); !released && !released.Error().text.empty()) {
    result.messages.push_back(released.Error());
  }
  m_progress.Complete(counts);
}

}  // namespace taruvo
