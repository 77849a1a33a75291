// Taking the incoming queue NEW/ into the receiving room. Every finished
// queue file is staged in LOG/L0000012.T$$, head-only copies of mails
// present whole are dropped, the articles go to the end of the text log with
// their Unicode caches, the index is saved, and only then do the queue files
// go. Until that save nothing of the queue is touched, so an import stopped
// at any point (an I/O error, a crash) is simply taken again by the next one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "codec/decode/UnicodeCacheBuilder.h"
#include "codec/fragment/CFragmentManager.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/dates/MailDate.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderSync.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/FileCutBack.h"
#include "store/files/ImportJournal.h"
#include "store/files/KillPoints.h"
#include "store/files/QueueFileDeletion.h"
#include "store/files/QueueFolder.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogHead.h"
#include "store/import/ImportServices.h"
#include "store/import/NewMailImport.h"
#include "store/import/PostImportSort.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ServerItemStored.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/StoreClock.h"

namespace taruvo {

// A received mail of the batch as its account's server list knows it.
struct ImportedServerMail {
  std::u16string account;
  std::string uidl;
  bool whole = false;
};

// Where a staged record came from; its index rides in the record's cache
// offset while the import runs.
struct StagedSource {
  QueueFileIdentity file;  // the queue file read; no name for a joined mail
};

namespace {

constexpr uint32_t kHeadMask = HeaderFieldMask::kArrivalDate | HeaderFieldMask::kMessageId;
// The longest article a record can describe (its length is 32 bits, and
// CR LF may be added).
constexpr uint64_t kMaxArticle = 0xFFFFFFF0u;

std::u16string CannotOpenFile() { return std::u16string(StoreResourceText(StoreText::kCannotOpenFile)); }

// The message for a file the import could not open or write.
Failure CannotOpen(const std::filesystem::path& path) { return Failure{{}, CannotOpenFile() + u"\r\n" + WideFromPath(path)}; }

uint32_t PackedMailDate(const CMailHeaderInfo& info) {
  const int64_t seconds = ParseMailDate(info.dateText);
  return seconds == 0 ? 0 : SecondsToPackedDateTime(seconds);
}

// The internal lines and header of a staged article.
struct StagedHead {
  INTERNAL_HEADER internal;
  uint64_t mailStart = 0;  // staging offset where the mail begins
  uint64_t headerEnd = 0;  // staging offset after the header block
  CMailHeaderInfo info;
  uint32_t found = 0;
};

// The longest queue file read: an article of the longest a record can
// describe behind a type line. A longer one is not read at all.
constexpr uint64_t kMaxQueueFile = kMaxArticle + 4096;
// One read call's share, so that no single call asks for gigabytes.
constexpr size_t kReadPiece = size_t{16} << 20;

// Reads a queue file whole through the opened folder (no link followed).
// False, with nothing held, for a file too long for an article or one that
// does not fit in memory: it stays in the queue.
bool ReadQueueFile(int folder, const std::string& name, std::string& bytes, QueueFileIdentity& identity,
                   int64_t& modified) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kMaxQueueFile;
  if (ok) {
    try {
      bytes.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      std::string().swap(bytes);
      ok = false;
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const size_t want = std::min(bytes.size() - done, kReadPiece);
      const ssize_t got = pread(fd, bytes.data() + done, want, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = false;
        break;
      }
      done += static_cast<size_t>(got);
    }
  }
  close(fd);
  if (!ok) return false;
  identity.name = name;
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  modified = info.st_mtim.tv_sec;
  return true;
}

}  // namespace

// One run of the import; see ImportNewMailFiles.
class QueueImport {
 public:
  QueueImport(CMailArticleData& store, uint32_t extraFlags, int queueFolder)
      : m_store(store), m_extraFlags(extraFlags), m_queue(queueFolder), m_copier(kCopyChunk) {}

  // Stages the queue and the completed fragment sets into an open staging
  // file; file errors raise CFileException.
  void Stage(CXXFile& staging);
  // Appends the staged batch to the log and the cache; file errors raise.
  void Append(CXXFile& staging, CXXFile& log, CXXFile* cache);
  // The commit record of what was staged, for the records as merged.
  ImportJournal Journal() const;
  // After the index was saved: the queue files and fragment sets go. False
  // when the deletions could not be made durable (the journal then stays).
  [[nodiscard]] bool DeleteImported() const;
  // The received mails staged, for their server-list items.
  const std::vector<ImportedServerMail>& ServerMails() const { return m_serverMails; }

  std::vector<MAILADDATA>& Batch() { return m_batch; }

 private:
  void StageNumber(const QueueEntry& entry);
  void StageReceived(QueueFileKind kind, std::string_view typeLine, std::string_view rest, bool header,
                     size_t source);
  void StageSent(std::string_view rest, int64_t modified, size_t source);
  // A joined fragment set's mail; false when it is still a piece.
  bool StageJoined(const std::filesystem::path& path, std::u16string_view ownAddress, const std::string& identifier,
                   uint32_t flags, int64_t receiveTime, bool checkPartial);
  uint64_t StageBytes(std::string_view bytes);
  void ReadStagedHead(uint64_t start, uint64_t end, uint32_t mask, StagedHead& head);
  // Makes the article end with CR LF, growing its length.
  void EndWithLineEnd(uint64_t start, MAILADDATA& record);
  MAILADDATA NewRecord(uint64_t start, uint64_t length, const StagedHead& head) const;
  void PlaceCache(MAILADDATA& record, CXXFile& log, CXXFile& cache);
  bool CopySpoolCache(MAILADDATA& record, const StagedSource& source, CXXFile& cache);
  void MarkForDeletion(const QueueFileIdentity& file) { m_delete.push_back(file); }
  // A finished companion file of the number goes too; an unfinished one stays.
  void MarkCompanion(const std::string& name);

  CMailArticleData& m_store;
  uint32_t m_extraFlags;
  int m_queue;
  CXXFile* m_staging = nullptr;
  CopyBuffer m_copier;
  CXXFile m_spoolCache{CTArticleData::kTextBlockSize};
  AutoDeleteRule m_rule;
  uint32_t m_counter = 1;
  std::vector<MAILADDATA> m_batch;
  std::vector<StagedSource> m_sources;
  std::vector<QueueFileIdentity> m_delete;
  std::vector<ImportedServerMail> m_serverMails;
  std::vector<std::filesystem::path> m_joinedDone;  // sorted
  std::vector<std::string> m_setsDone;
  std::string m_bytes;
  CProgressionDisplay* m_progress = nullptr;
};

uint64_t QueueImport::StageBytes(std::string_view bytes) {
  const uint64_t start = m_staging->SeekToEnd();
  while (!bytes.empty()) {
    const auto part = static_cast<uint32_t>(std::min<size_t>(bytes.size(), 1u << 30));
    m_staging->Write(bytes.data(), part);
    bytes.remove_prefix(part);
  }
  StoreKillPoint("import-stage");
  return start;
}

void QueueImport::ReadStagedHead(uint64_t start, uint64_t end, uint32_t mask, StagedHead& head) {
  m_staging->Seek(static_cast<int64_t>(start), SeekOrigin::Begin);
  ReadInternalHeaderLines(*m_staging, end, head.internal);
  head.mailStart = m_staging->GetPosition();
  HeaderLines lines;
  ReadHeaderBlock(*m_staging, end, lines);
  head.headerEnd = m_staging->GetPosition();
  head.found = head.info.Parse(lines, mask, -1);
}

void QueueImport::EndWithLineEnd(uint64_t start, MAILADDATA& record) {
  if (record.length >= 2) {
    char last[2] = {};
    m_staging->Seek(static_cast<int64_t>(start + record.length - 2), SeekOrigin::Begin);
    if (m_staging->Read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n') return;
  }
  m_staging->Seek(static_cast<int64_t>(start + record.length), SeekOrigin::Begin);
  m_staging->Write("\r\n", 2);
  record.length += 2;
}

MAILADDATA QueueImport::NewRecord(uint64_t start, uint64_t length, const StagedHead& head) const {
  MAILADDATA record;
  record.textOffset = start;
  record.length = static_cast<uint32_t>(length);
  record.key = Crc32OfStringA(head.info.messageId);
  const uint64_t internal = head.mailStart - start;
  record.internalHeaderLength = internal < 65536 ? static_cast<uint16_t>(internal) : 0;
  record.parentId = 0;
  record.referenceDistance = kUnresolvedReference;
  record.cacheOffset = kNoCacheOffset;
  return record;
}

void QueueImport::MarkCompanion(const std::string& name) {
  std::string ignored;
  QueueFileIdentity identity;
  int64_t modified = 0;
  if (!ReadQueueFile(m_queue, name, m_bytes, identity, modified)) return;
  const std::string_view bytes = m_bytes;
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  if (ClassifyQueueFile(first, bytes.size()) != QueueFileKind::Unfinished) MarkForDeletion(identity);
}

void QueueImport::StageNumber(const QueueEntry& entry) {
  const bool header = entry.wholeName.empty();
  const std::string& name = header ? entry.headerName : entry.wholeName;
  QueueFileIdentity identity;
  int64_t modified = 0;
  if (!ReadQueueFile(m_queue, name, m_bytes, identity, modified)) return;  // stays for a later import
  const std::string_view bytes = m_bytes;
  const size_t newline = bytes.find('\n');
  const size_t typeEnd = newline == std::string_view::npos ? bytes.size() : newline + 1;
  const std::string_view typeLine = bytes.substr(0, typeEnd);
  const QueueFileKind kind = ClassifyQueueFile(typeLine, bytes.size());
  // An unfinished file may still be written by the access: it is neither
  // imported nor deleted here (start-up puts leftovers aside). Other
  // unknown files stay as they are.
  if (kind == QueueFileKind::Unfinished || kind == QueueFileKind::Other) return;
  const std::string_view rest = bytes.substr(typeEnd);
  if (rest.size() > kMaxArticle) return;
  const size_t source = m_sources.size();
  m_sources.push_back(StagedSource{identity});
  const size_t before = m_batch.size();
  const size_t deletesBefore = m_delete.size();
  if (kind == QueueFileKind::SentMail) {
    StageSent(rest, modified, source);
  } else {
    StageReceived(kind, typeLine, rest, header, source);
  }
  if (m_delete.size() > deletesBefore && !header && !entry.headerName.empty()) MarkCompanion(entry.headerName);
  if (m_progress != nullptr && m_batch.size() != before && m_batch.size() % 64 == 0) {
    m_progress->SetPos(static_cast<int64_t>(m_batch.size()));
  }
}

void QueueImport::StageReceived(QueueFileKind kind, std::string_view typeLine, std::string_view rest, bool header,
                                size_t source) {
  const bool whole = kind == QueueFileKind::ReceivedMail;
  const uint64_t start = StageBytes(rest);
  const uint64_t end = start + rest.size();
  StagedHead head;
  ReadStagedHead(start, end, kHeadMask | HeaderFieldMask::kContentType, head);
  MAILADDATA record = NewRecord(start, rest.size(), head);
  record.date = PackedMailDate(head.info);
  record.timestamp = record.timestamp2 = head.internal.time;
  record.number = m_counter++;
  record.flags = MailFlag::kUnread | (whole ? MailFlag::kContent : 0) |
                 (QueueTypeLineSaysNew(typeLine) ? MailFlag::kFetchedAsNew : 0) | m_extraFlags;
  m_store.ApplySaveRule(m_rule, record);
  record.kind = MailKind::kMime | (head.info.isPartial != 0 ? MailKind::kPartial : 0);
  const auto noteServerMail = [&] {
    if (!head.internal.uidl.empty()) m_serverMails.push_back({head.internal.account, head.internal.uidl, whole});
  };

  CFragmentManager* fragments = ImportFragmentManager();
  if (whole && head.info.isPartial != 0) {
    // A piece goes to the fragment manager, and only its head to the room.
    std::filesystem::path joined;
    std::string identifier;
    const FragmentResult taken =
        fragments == nullptr ? FragmentResult::Failed
                             : fragments->AddFragment(*m_staging, head.mailStart, end - head.mailStart,
                                                      head.internal.account, joined, identifier);
    if (taken == FragmentResult::Failed) {
      // Not stored: the file stays in the queue for a later import.
      m_staging->SetLength(start);
      --m_counter;
      return;
    }
    if (taken == FragmentResult::Taken) {
      m_staging->SetLength(head.headerEnd);
      record.length = static_cast<uint32_t>(head.headerEnd - start);
      EndWithLineEnd(start, record);
      m_batch.push_back(record);
      MarkForDeletion(m_sources[source].file);
      noteServerMail();
      if (!joined.empty() &&
          !std::binary_search(m_joinedDone.begin(), m_joinedDone.end(), joined)) {
        if (!StageJoined(joined, head.internal.account, identifier, MailFlag::kFetchedAsNew | 0x41,
                         record.timestamp, false)) {
          // Reported when it could not be opened; a piece again is left.
        }
      }
      return;
    }
    // Refused for good: filed as an ordinary mail.
  }
  record.cacheOffset = source;
  (void)header;
  EndWithLineEnd(start, record);
  m_batch.push_back(record);
  MarkForDeletion(m_sources[source].file);
  noteServerMail();
}

void QueueImport::StageSent(std::string_view rest, int64_t modified, size_t source) {
  const uint64_t start = StageBytes(rest);
  StagedHead head;
  ReadStagedHead(start, start + rest.size(), HeaderFieldMask::kMessageId, head);
  MAILADDATA record = NewRecord(start, rest.size(), head);
  record.date = SecondsToPackedDateTime(modified);
  record.timestamp = record.timestamp2 = head.internal.time;
  record.number = m_counter;
  record.flags = MailFlag::kFetchedAsNew | MailFlag::kUnread | MailFlag::kContent | m_extraFlags;
  record.kind = MailKind::kMime | MailKind::kSent;
  record.cacheOffset = source;
  EndWithLineEnd(start, record);
  m_batch.push_back(record);
  MarkForDeletion(m_sources[source].file);
}

bool QueueImport::StageJoined(const std::filesystem::path& path, std::u16string_view ownAddress,
                              const std::string& identifier, uint32_t flags, int64_t receiveTime,
                              bool checkPartial) {
  CXXFile joined(CTArticleData::kTextBlockSize);
  if (!joined.Open(path, CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::typeBinary, false)) {
    if (!checkPartial) m_store.KeepReport(StoreReport{Failure{path, u" を開けません"}});
    return false;
  }
  const std::string internal =
      "My-Account: " + Utf16ToCp932(ownAddress) + "\r\nDefrag-ID: " + identifier + "\r\n\r\n";
  const uint64_t start = StageBytes(internal);
  const uint64_t length = joined.GetLength();
  if (length > kMaxArticle - internal.size()) return false;
  if (m_copier.CopyStream(*m_staging, joined, 0, length) != length) {
    m_staging->SetLength(start);
    return false;
  }
  joined.Close();
  const uint64_t end = start + internal.size() + length;
  StagedHead head;
  ReadStagedHead(start, end, kHeadMask | (checkPartial ? HeaderFieldMask::kContentType : 0), head);
  if (checkPartial && head.info.isPartial != 0) {
    m_staging->SetLength(start);
    return false;
  }
  MAILADDATA record = NewRecord(start, end - start, head);
  record.date = PackedMailDate(head.info);
  record.timestamp = record.timestamp2 = receiveTime;
  record.number = m_counter++;
  record.flags = flags | m_extraFlags;
  m_store.ApplySaveRule(m_rule, record);
  record.kind = MailKind::kMime;
  EndWithLineEnd(start, record);
  m_batch.push_back(record);
  m_joinedDone.insert(std::upper_bound(m_joinedDone.begin(), m_joinedDone.end(), path), path);
  m_setsDone.push_back(identifier);
  return true;
}

void QueueImport::Stage(CXXFile& staging) {
  m_staging = &staging;
  m_rule = m_store.RoomRule();
  CProgressionDisplay progress(u"アーティクル取り込み中 " + m_store.RoomName(), 0, 1, true);
  m_progress = &progress;
  if (CFragmentManager* fragments = ImportFragmentManager(); fragments != nullptr) {
    for (const CompletedSet& set : fragments->CollectCompleted()) {
      struct stat info {};
      if (stat(set.path.c_str(), &info) != 0) continue;
      const int64_t seconds = info.st_mtim.tv_sec;
      (void)StageJoined(set.path, set.ownAddress, set.identifier, MailFlag::kUnread | MailFlag::kContent, seconds,
                        true);
    }
  }
  for (const QueueEntry& entry : ListQueue(m_queue)) StageNumber(entry);
  m_progress = nullptr;
  // A piece or joined mail whose file could not be read or written is told;
  // its queue file stays for the next import.
  if (CFragmentManager* fragments = ImportFragmentManager(); fragments != nullptr) {
    for (Failure& failure : fragments->TakeFailures()) m_store.KeepReport(StoreReport{std::move(failure)});
  }
}

bool QueueImport::CopySpoolCache(MAILADDATA& record, const StagedSource& source, CXXFile& cache) {
  const std::string name = source.file.name + ".uc$";
  struct stat info {};
  if (fstatat(m_queue, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
  CXXFile& spool = m_spoolCache;
  if (!spool.Open(QueueFolderPath() / name, CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::typeBinary,
                  true)) {
    return false;
  }
  uint64_t total = 0;
  const uint64_t mailLength = record.length - record.internalHeaderLength;
  if (record.internalHeaderLength == 0 || !IsSpoolUnicodeCacheFor(spool, mailLength, record.key, &total)) {
    spool.Close();
    return false;
  }
  const uint64_t at = cache.SeekToEnd();
  const bool copied = m_copier.CopyStream(cache, spool, kSpoolCacheHeadSize, total) == total;
  spool.Close();
  if (copied) record.cacheOffset = at;
  return copied;
}

void QueueImport::PlaceCache(MAILADDATA& record, CXXFile& log, CXXFile& cache) {
  const uint64_t reference = record.cacheOffset;
  record.cacheOffset = kNoCacheOffset;
  if (reference < m_sources.size() && !m_sources[reference].file.name.empty()) {
    try {
      if (CopySpoolCache(record, m_sources[reference], cache)) return;
    } catch (const CFileException&) {
      // A spool cache that cannot be read is rebuilt from the log below.
      try {
        if (m_spoolCache.IsOpen()) m_spoolCache.Close();
      } catch (const CFileException&) {
      }
    }
  }
  const uint64_t mailOffset = CMailArticleData::SeekToMail(log, record) - record.textOffset;
  if (mailOffset > record.length) return;
  const uint64_t at = cache.SeekToEnd();
  uint32_t key = 0;
  if (BuildUnicodeCache(log, record.textOffset, mailOffset, record.length - mailOffset, cache, &key)) {
    record.cacheOffset = at;
    record.key = key;
  }
}

void QueueImport::Append(CXXFile& staging, CXXFile& log, CXXFile* cache) {
  PrepareTextAppend(log);
  CProgressionDisplay progress(u"テキストファイルを更新中", static_cast<int64_t>(m_batch.size()), 10, true);
  int64_t done = 0;
  for (MAILADDATA& record : m_batch) {
    // An article received before the last clearing of new marks still
    // arrives new: the clearing moves back to its receive time, which
    // keeps the article's own time for its date and its age.
    if (record.timestamp < TimeClearNew()) SetTimeClearNew(record.timestamp);
    const uint64_t stagedAt = record.textOffset;
    log.SeekToEnd();
    const std::string line = m_store.GetStatusLine(record) + "\r\n";
    log.Write(line.data(), static_cast<uint32_t>(line.size()));
    record.textOffset = log.GetPosition();
    if (m_copier.CopyStream(log, staging, stagedAt, record.length) != record.length) {
      throw CFileException(CFileException::endOfFile, -1, staging.GetFilePath());
    }
    StoreKillPoint("import-append");
    if (cache != nullptr && (record.kind & MailKind::kMime) != 0) PlaceCache(record, log, *cache);
    if (cache == nullptr) record.cacheOffset = kNoCacheOffset;
    if (++done % 10 == 0) progress.SetPos(done);
  }
}

ImportJournal QueueImport::Journal() const {
  ImportJournal journal;
  for (const MAILADDATA& record : m_batch) journal.records.push_back(ImportJournal::Of(record));
  journal.queueFiles = m_delete;
  journal.fragmentSets = m_setsDone;
  return journal;
}

bool QueueImport::DeleteImported() const {
  const bool synced = DeleteQueueFiles(m_queue, m_delete, [] { StoreKillPoint("import-delete"); });
  if (CFragmentManager* fragments = ImportFragmentManager(); fragments != nullptr) {
    for (const std::string& set : m_setsDone) fragments->DeleteSetsByMid(set);
  }
  return synced;
}

// ---- the store's side

bool CMailArticleData::IsReceivingRoom() const {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry == nullptr) return false;
  const CRoomInfo* room = registry->GetRoom(RoomId(), false);
  return room != nullptr && room->temporary != 0;
}

std::filesystem::path NewMailImport::ImportJournalPath() const {
  std::filesystem::path path = StoreFilePath(m_store.LogBase());
  path += ".IMJ";
  return path;
}

std::filesystem::path NewMailImport::StagingFilePath() const {
  std::filesystem::path path = StoreFilePath(m_store.LogBase());
  path += ".T$$";
  return path;
}

// One run of ImportNewMailFiles: check the room and the queue, open the
// staging file and the log, write the intent journal, stage and append the
// batch, commit it to the index, then let the queue files go. Until the
// commit every step that fails rolls the room back to where it was.
class NewMailImportRun {
 public:
  NewMailImportRun(CMailArticleData& store, uint32_t extraFlags)
      : m_store(store),
        m_extraFlags(extraFlags),
        m_queue(OpenQueueFolder()),
        m_staging(CTArticleData::kTextBlockSize),
        m_log(CTArticleData::kTextBlockSize),
        m_stagingPath(NewMailImport(store).StagingFilePath()),
        m_journalPath(NewMailImport(store).ImportJournalPath()) {}

  Outcome Run() {
    Outcome done = CheckRoom();
    if (done) done = OpenFiles();
    if (done) done = WriteIntent();
    if (done) done = StageAndAppend();
    if (done) done = NoteOnServerLists();
    if (done) done = Commit();
    if (done) Finish();
    return done;
  }

 private:
  // The receiving room, a queue that is a folder (or none), a room that
  // loaded; an import a crash cut short is ended first.
  Outcome CheckRoom() {
    if (!m_store.IsReceivingRoom()) return Failure{};
    if (!m_queue.IsOpen()) {
      // A missing queue is an empty one; a link or a file in its place is
      // never followed.
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::symlink_status(QueueFolderPath(), ec))) {
        return Failure{QueueFolderPath(),
                       u"\r\n受信フォルダがフォルダではない（シンボリックリンクなど）ため、取り込めません。"};
      }
    }
    if (m_store.LoadFailed()) return Failure{};
    m_store.RecoverInterruptedImport(true);
    return {};
  }

  // The staging file, and the log (created when the room has none yet: its
  // first articles).
  Outcome OpenFiles() {
    if (!m_staging.Open(m_stagingPath,
                        CFileMode::modeCreate | CFileMode::modeReadWrite | CFileMode::shareExclusive |
                            CFileMode::typeBinary,
                        true)) {
      return CannotOpen(m_stagingPath);
    }
    if (!m_log.Open(m_store.GetTextFilePath(),
                    CFileMode::modeCreate | CFileMode::modeNoTruncate | CFileMode::modeReadWrite |
                        CFileMode::shareDenyWrite | CFileMode::typeBinary,
                    true)) {
      DropStaging();
      return CannotOpen(m_store.GetTextFilePath());
    }
    return {};
  }

  // Everything in memory can go back to this if the import stops, and the
  // files to the lengths the journal names.
  Outcome WriteIntent() {
    m_recordsBefore = m_store.m_index.records;
    m_intent.logLength = m_log.GetLength();
    m_intent.cacheLength = FileLengthOrZero(m_store.GetUnicodeCachePath());
    if (!WriteSyncedFile(m_journalPath, ImportJournalText(m_intent))) {
      DropStaging();
      (void)m_log.Flush();
      m_log.Close();
      return CannotOpen(m_journalPath);
    }
    return {};
  }

  // Stages the queue, drops duplicates and appends the batch to the log and
  // the cache, both synced.
  Outcome StageAndAppend() {
    m_import.emplace(m_store, m_extraFlags, m_queue.IsOpen() ? m_queue.Get() : -1);
    std::optional<Failure> stopped;
    try {
      if (m_queue.IsOpen()) m_import->Stage(m_staging);
      NewMailImport(m_store).RemoveImportDuplicates(m_import->Batch(), m_staging, m_log);
      CXXFile cache(CTArticleData::kTextBlockSize);
      const bool cacheOpen = !m_import->Batch().empty() && m_store.OpenUnicodeCacheForUpdate(cache);
      m_import->Append(m_staging, m_log, cacheOpen ? &cache : nullptr);
      // Text and caches reach the disk before an index can name them.
      if (!m_log.Flush() || (cacheOpen && !cache.Flush())) {
        throw CFileException(CFileException::diskFull, -1, m_store.GetTextFilePath());
      }
      StoreKillPoint("import-log-synced");
      if (cacheOpen) cache.Close();
      m_log.Close();
    } catch (const CFileException& e) {
      stopped = Failure{{}, u"メールを取り込めませんでした。受信したメールは NEW フォルダにそのまま残っています。\r\n" +
                                WideFromPath(e.GetFileName())};
    } catch (const std::bad_alloc&) {
      // Memory ran out on the way: nothing is lost, the queue stays.
      stopped = Failure{{}, u"メールを取り込めませんでした。受信したメールは NEW フォルダにそのまま残っています。"};
    }
    DropStaging();
    if (!stopped) return {};
    try {
      if (m_log.IsOpen()) m_log.Close();
    } catch (const CFileException&) {
    }
    RollBack();
    return *stopped;
  }

  // The received mails are no longer new on their servers' lists, saved
  // before the commit: a crash after it must not leave them new, or the
  // next access would fetch them again. A crash before it leaves the queue,
  // which the next import takes in again.
  Outcome NoteOnServerLists() {
    if (m_import->ServerMails().empty()) return {};
    std::unique_ptr<ServerMailSession> lists = CurrentServerMailLookup().OpenSession();
    if (!lists) return {};
    bool changed = false;
    for (const ImportedServerMail& mail : m_import->ServerMails()) {
      const std::optional<ServerMailItemRef> item = lists->FindItemByUidl(mail.account, mail.uidl);
      if (!item) continue;
      NoteServerItemStored(*item, mail.whole);
      changed = true;
    }
    if (changed && !lists->Save()) {
      RollBack();
      return Failure{{}, u"メールを取り込めませんでした。INSERVER.DAT を書き込めません。受信したメールは NEW フォルダにそのまま残っています。"};
    }
    StoreKillPoint("import-server-noted");
    return {};
  }

  // The records join the index, the journal says the import committed, and
  // the index is saved.
  Outcome Commit() {
    CProgressionDisplay saving(u"インデックスを更新中 " + m_store.RoomName(), -1, 1, true);
    const bool anything = !m_import->Batch().empty();
    if (anything) {
      m_store.MergeRecords(m_import->Batch(), true);
    } else {
      m_store.ResortRecords();
    }
    m_store.PublishCounts(false);
    // An empty queue is saved too: the resort and the counts are written.
    m_store.SetChanged();
    ImportJournal commit = m_import->Journal();
    commit.logLength = m_intent.logLength;
    commit.cacheLength = m_intent.cacheLength;
    commit.commit = true;
    if (anything && !ReplaceFileSafely(m_journalPath, ImportJournalText(commit))) {
      RollBack();
      return CannotOpen(m_journalPath);
    }
    if (Outcome saved = m_store.Unload(); !saved) {
      // The index on disk is the old one: the queue stays for the next import.
      RollBack();
      return saved;
    }
    StoreKillPoint("import-index-saved");
    return {};
  }

  // The imported queue files go, then the journal. Should the deletions not
  // be durable, the journal stays, and the next load deletes what is left.
  void Finish() {
    if (m_queue.IsOpen() && !m_import->DeleteImported()) return;
    std::error_code ec;
    std::filesystem::remove(m_journalPath, ec);
  }

  void DropStaging() {
    try {
      if (m_staging.IsOpen()) m_staging.Close();
    } catch (const CFileException&) {
    }
    std::error_code ec;
    std::filesystem::remove(m_stagingPath, ec);
  }

  void RollBack() {
    CutFileBack(m_store.GetTextFilePath(), m_intent.logLength);
    CutFileBack(m_store.GetUnicodeCachePath(), m_intent.cacheLength);
    std::error_code ec;
    std::filesystem::remove(m_journalPath, ec);
    m_store.m_index.records = m_recordsBefore;
    m_store.ResortRecords();
    m_store.RecountMarks();
  }

  CMailArticleData& m_store;
  const uint32_t m_extraFlags;
  UniqueFd m_queue;
  CXXFile m_staging;
  CXXFile m_log;
  const std::filesystem::path m_stagingPath;
  const std::filesystem::path m_journalPath;
  std::vector<MAILADDATA> m_recordsBefore;
  ImportJournal m_intent;
  std::optional<QueueImport> m_import;
};

Outcome NewMailImport::ImportNewMailFiles(uint32_t extraFlags) { return NewMailImportRun(m_store, extraFlags).Run(); }

int CMailArticleData::ImportPending() {
  int result = 0;
  if (IsReceivingRoom()) {
    const Outcome imported = NewMailImport(*this).ImportNewMailFiles(0);
    KeepIfFailed(imported);
    result = imported ? 1 : 0;
  }
  if (PostImportSort(*this).SortAfterImport() != 0) result = 1;
  return result;
}

}  // namespace taruvo
