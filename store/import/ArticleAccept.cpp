// Articles arriving in a room: the target store takes them (new ids, thread
// parents translated, text and Unicode-cache records copied), after an import
// or from another room's hand-over.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

#include "codec/decode/CUnicodeCache.h"
#include "codec/fragment/CFragmentManager.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderSync.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/FileCutBack.h"
#include "store/files/JournalText.h"
#include "store/files/KillPoints.h"
#include "store/files/MoveJournal.h"
#include "store/files/ReleasedLater.h"
#include "store/files/RoomFacts.h"
#include "store/files/RoomFiles.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogHead.h"
#include "store/import/ImportServices.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/import/ArticleAccept.h"
#include "store/services/SortedMailServerNotes.h"

#include "store/import/MoveSupport.h"

namespace taruvo {

namespace {

// Reads the internal lines and the Message-ID of an incoming article.
void ReadSortedMail(CXXFile& log, const MAILADDATA& record, std::vector<std::string>& defragIds,
                    std::vector<SortedMail>& keys) {
  const uint64_t end = record.textOffset + record.length;
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  INTERNAL_HEADER internal;
  ReadInternalHeaderLines(log, end, internal);
  if (!internal.defragId.empty()) defragIds.push_back(internal.defragId);
  if (internal.account.empty()) return;
  HeaderLines lines;
  ReadHeaderBlock(log, end, lines);
  CMailHeaderInfo info;
  (void)info.Parse(lines, HeaderFieldMask::kMessageId, -1);
  keys.push_back(SortedMail{internal.account, internal.uidl, info.messageId, record.date, record.flags});
}

}  // namespace

// ---- the receiving store

int ArticleAccept::OrganiseImported(std::vector<MAILACCDATA>& incoming, CXXFile& sourceLog, CXXFile& log,
                                       bool applySaveRule, CArticleNumberConverter& converter, CXXFile* sourceCache,
                                       CXXFile* cache, const std::function<void(size_t)>& beforeCopy) {
  if (incoming.empty()) return 0;
  CProgressionDisplay organising(u"取り込んだアーティクルを整理中 " + m_store.RoomName(), -1, 1, true);
  if (applySaveRule) {
    const AutoDeleteRule rule = m_store.RoomRule();
    for (MAILACCDATA& item : incoming) m_store.ApplySaveRule(rule, item.record);
  }
  auto& records = m_store.m_index.records;
  for (MAILADDATA& record : records) record.flags &= ~MailFlag::kToBeRemoved;
  uint32_t next = records.empty() ? 1 : records.back().id + 1;
  const bool threads = m_store.IsThreadDataValid();
  std::vector<MAILADDATA*> renumbered;
  // An article handed back to the room it came from replaces its old record
  // there and keeps its id and thread links; every other one gets a new id.
  // (Also in a room without valid thread data: keeping the source's ids
  // would mix two rooms' numbering.)
  for (MAILACCDATA& item : incoming) {
    MAILADDATA& record = item.record;
    const uint32_t before = record.id;
    MAILADDATA* existing = item.sourceRoom == m_store.RoomId() ? m_store.FindRecordById(item.sourceId) : nullptr;
    if (existing != nullptr && (existing->flags & MailFlag::kToBeRemoved) == 0) {
      existing->flags |= MailFlag::kToBeRemoved;
      record.id = existing->id;
      record.parentId = existing->parentId;
      record.referenceDistance = existing->referenceDistance;
      record.flags &= ~MailFlag::kThreadWork;
    } else {
      record.id = next++;
      renumbered.push_back(&record);
      record.flags |= MailFlag::kThreadWork;
    }
    converter.Add(before, record.id);
  }
  converter.Sort();
  for (MAILADDATA* record : renumbered) {
    const uint32_t parent = threads && record->parentId != 0 ? converter.Lookup(record->parentId) : 0;
    record->parentId = parent;
    if (parent == 0) record->referenceDistance = kUnresolvedReference;
  }
  if (!threads) {
    for (MAILACCDATA& item : incoming) {
      item.record.parentId = 0;
      item.record.referenceDistance = kUnresolvedReference;
    }
  }
  m_store.RemoveDeletedRecords(false, nullptr, false, false);
  for (MAILADDATA& record : records) record.flags &= ~MailFlag::kThreadWork;

  CProgressionDisplay updating(u"テキストファイル更新中 " + m_store.RoomName(),
                               static_cast<int64_t>(incoming.size()), 10, true);
  CopyBuffer copier(kCopyChunk);
  std::vector<MAILADDATA> finished;
  finished.reserve(incoming.size());
  CUnicodeCache sourceRecord;
  int64_t done = 0;
  for (MAILACCDATA& item : incoming) {
    if (beforeCopy) beforeCopy(static_cast<size_t>(done));
    MAILADDATA& record = item.record;
    const uint64_t from = record.textOffset;
    log.SeekToEnd();
    const std::string line = m_store.GetStatusLine(record) + "\r\n";
    log.Write(line.data(), static_cast<uint32_t>(line.size()));
    record.textOffset = log.GetPosition();
    // A short copy (the source log ends early) must not leave a record
    // pointing at missing text: the whole hand-over stops.
    if (copier.CopyStream(log, sourceLog, from, record.length) != record.length) {
      throw CFileException(CFileException::endOfFile, -1, sourceLog.GetFilePath());
    }
    StoreKillPoint("move-append");
    const uint64_t cacheFrom = record.cacheOffset;
    record.cacheOffset = kNoCacheOffset;
    if (cacheFrom != kNoCacheOffset && sourceCache != nullptr && cache != nullptr &&
        sourceRecord.Read(*sourceCache, cacheFrom, true, record.key)) {
      const uint64_t at = cache->SeekToEnd();
      if (copier.CopyStream(*cache, *sourceCache, cacheFrom, sourceRecord.TotalLength()) ==
          sourceRecord.TotalLength()) {
        record.cacheOffset = at;
      } else {
        cache->SetLength(at);
      }
    }
    finished.push_back(record);
    if (++done % 10 == 0) updating.SetPos(done);
  }

  CProgressionDisplay indexing(u"インデックスを更新中 " + m_store.RoomName(), -1, 1, true);
  m_store.MergeRecords(std::move(finished), true);
  // Incremental: an article already here may answer one that just came in
  // (a reply stored before its parent was moved in).
  if (threads) m_store.ExtractThreads(log, true);
  for (MAILADDATA& record : records) record.flags &= ~MailFlag::kThreadWork;
  m_store.ResortRecords();
  m_store.PublishCounts(false);
  return 1;
}

int ArticleAccept::AcceptArticles(std::vector<MAILACCDATA>& incoming, CXXFile& sourceLog, bool afterImport,
                                     CArticleNumberConverter& converter, CXXFile* sourceCache,
                                     const std::function<bool(MoveJournal&)>& beforeSave, SortedOutNotes* deferred) {
  if (incoming.empty() || m_store.LoadFailed()) return 0;
  CXXFile cache(CTArticleData::kTextBlockSize);
  const bool cacheOpen = m_store.OpenUnicodeCacheForUpdate(cache);
  CXXFile log(CTArticleData::kTextBlockSize);
  // A room without articles yet has no log: it is made here.
  if (!log.Open(m_store.GetTextFilePath(),
                CFileMode::modeCreate | CFileMode::modeNoTruncate | CFileMode::modeReadWrite |
                    CFileMode::shareDenyWrite | CFileMode::typeBinary,
                true)) {
    CloseQuietly(cache);
    m_store.KeepReport(StoreReport{Failure{{}, u"テキストファイルが開けません"}});
    return 0;
  }
  MoveJournal journal;
  journal.targetKey = m_store.KeyPath().generic_string();
  journal.logBefore = log.GetLength();
  journal.cacheBefore = cacheOpen ? cache.GetLength() : FileLengthOrZero(m_store.GetUnicodeCachePath());
  const std::vector<MAILADDATA> recordsBefore = m_store.m_index.records;
  const auto rollBack = [&] {
    CloseQuietly(log);
    CloseQuietly(cache);
    CutFileBack(m_store.GetTextFilePath(), journal.logBefore);
    CutFileBack(m_store.GetUnicodeCachePath(), journal.cacheBefore);
    m_store.m_index.records = recordsBefore;
    m_store.ResortRecords();
    m_store.RecountMarks();
  };

  SortedOutNotes notes;
  std::vector<std::string>& defragIds = notes.defragIds;
  std::vector<SortedMail>& keys = notes.keys;
  try {
    // The sorted mails' notes are read from each text just before it is
    // copied, so that an article scattered in the source is read once. They
    // are read from the records as the source holds them.
    std::vector<MAILADDATA> asInSource;
    std::function<void(size_t)> readNotes;
    if (afterImport) {
      asInSource.reserve(incoming.size());
      for (const MAILACCDATA& item : incoming) asInSource.push_back(item.record);
      readNotes = [&](size_t i) { ReadSortedMail(sourceLog, asInSource[i], defragIds, keys); };
    }
    PrepareTextAppend(log);
    log.SeekToEnd();
    if (OrganiseImported(incoming, sourceLog, log, afterImport, converter, sourceCache,
                         cacheOpen ? &cache : nullptr, readNotes) == 0) {
      CloseQuietly(log);
      CloseQuietly(cache);
      return 0;
    }
    // Text and caches reach the disk before an index can name them. Their
    // write-back starts here and is waited for after a move's journal is
    // synced, whose sync commits the file system's journal for them too.
    log.StartWriteBack();
    if (cacheOpen) cache.StartWriteBack();
    journal.logAfter = log.GetLength();
    journal.cacheAfter = cacheOpen ? cache.GetLength() : journal.cacheBefore;
  } catch (const CFileException& e) {
    rollBack();
    m_store.KeepReport(StoreReport{Failure{{}, u"アーティクルを移せませんでした。元のアーティクルはそのまま残っています。\r\n" +
                                           WideFromPath(e.GetFileName())}});
    return 0;
  }
  for (const MAILACCDATA& item : incoming) {
    if (const MAILADDATA* record = m_store.FindRecordById(item.record.id); record != nullptr) {
      journal.taken.push_back(MoveJournal::Of(*record));
    }
  }
  m_store.SetChanged();
  bool saved = !beforeSave || beforeSave(journal);
  if (saved) {
    // From here on a failure leaves the journal to the caller (the target's
    // index never named the articles).
    saved = log.Flush() && (!cacheOpen || cache.Flush());
    CloseQuietly(log);
    CloseQuietly(cache);
    if (!saved) {
      m_store.KeepReport(StoreReport{Failure{{}, u"アーティクルを移せませんでした。元のアーティクルはそのまま残っています。\r\n" +
                                             WideFromPath(m_store.GetTextFilePath())}});
    } else {
      StoreKillPoint("move-target-synced");
    }
  }
  if (saved) {
    const Outcome unloaded = m_store.Unload();
    m_store.KeepIfFailed(unloaded);
    saved = unloaded.Succeeded();
  }
  if (!saved) {
    rollBack();
    m_store.SetChanged();
    return 0;
  }
  StoreKillPoint("move-target-saved");

  if (afterImport) {
    if (deferred != nullptr) {
      *deferred = std::move(notes);
    } else {
      ApplySortedOutNotes(notes);
    }
  }
  return 1;
}

}  // namespace taruvo
