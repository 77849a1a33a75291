// Loading with recovery, unloading, status lines and the rebuild.
#include "store/room/CTArticleData.h"
#include "store/room/LogCompaction.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DamagedAside.h"
#include "platform/files/FolderSync.h"
#include "platform/files/WholeFiles.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/ReleasedLater.h"
#include "store/files/RoomFacts.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StatusLine.h"
#include "store/files/StoreObjectFile.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogHead.h"
#include "store/files/TextLogRebuild.h"

namespace taruvo {

// Never made on its own: only mail stores are opened.
const CRuntimeClass CTArticleData::kRuntimeClass{"CTArticleData", CRuntimeClass::kNoSchema, nullptr,
                                                 &CDemmandLoadObject::kRuntimeClass};

namespace {

int64_t FileSizeOrMinus(const std::filesystem::path& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}


}  // namespace

void CTArticleData::Notify(std::u16string_view text) {
  KeepReport(StoreReport{Failure{{}, std::u16string(text)}, UserPrompt::Kind::Information});
}

std::filesystem::path CTArticleData::LogBase() const { return std::filesystem::path("LOG") / FormatRoomFileName(m_roomId); }

std::filesystem::path CTArticleData::GetTextFilePath() const {
  std::filesystem::path path = StoreFilePath(LogBase());
  path += ".DAT";
  return path;
}

bool CTArticleData::OpenTextForRead(CXXFile& file) const {
  return file.Open(GetTextFilePath(), CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::typeBinary,
                   kTextScrambled);
}

std::optional<Failure> CTArticleData::TextLogProblem() const {
  const std::filesystem::path log = GetTextFilePath();
  // Judged on the opened descriptor, through a link, without waiting on a pipe.
  if (ReadRegularFileHead(log, 0, true) || errno == ENOENT) return std::nullopt;
  return Failure{{}, m_roomName + u"\r\n\r\n" + WideFromPath(log) + u" " + std::u16string(kCannotOpenTextLog)};
}

bool CTArticleData::OpenTextForUpdate(CXXFile& file) const {
  // A missing log must stay missing (its index still names where the
  // articles were); checked first so that the open's retry does not make
  // its folder either.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(GetTextFilePath(), ec)) return false;
  return file.Open(GetTextFilePath(),
                   CFileMode::modeReadWrite | CFileMode::shareDenyWrite | CFileMode::typeBinary,
                   kTextScrambled);
}

MAILADDATA* CTArticleData::FindRecordById(uint32_t id) {
  auto& records = m_index.records;
  const auto it = std::lower_bound(records.begin(), records.end(), id,
                                   [](const MAILADDATA& record, uint32_t value) { return record.id < value; });
  return it != records.end() && it->id == id ? &*it : nullptr;
}

bool CTArticleData::AreIdsAscending() const {
  uint32_t previous = 0;
  for (const MAILADDATA& record : m_index.records) {
    if (record.id <= previous) return false;
    previous = record.id;
  }
  return true;
}

// ---- status lines

size_t CTArticleData::GetStatusLineLength() const { return kBaseStatusLineLength; }

void CTArticleData::EncodeStatusLine(char* out, MAILADDATA& record) {
  EncodeBaseStatusLine(out, record);
  record.flags &= ~MailFlag::kChanged;
}

bool CTArticleData::DecodeStatusLine(MAILADDATA& record, std::string_view line) {
  return DecodeBaseStatusLine(record, line);
}

std::string CTArticleData::GetStatusLine(MAILADDATA& record) {
  std::string line(GetStatusLineLength(), '\0');
  EncodeStatusLine(line.data(), record);
  return line;
}

bool CTArticleData::WriteStatusLine(MAILADDATA& record, CXXFile* file) {
  CXXFile own(kTextBlockSize);
  if (file == nullptr) {
    if (!OpenTextForUpdate(own)) return false;
    file = &own;
  }
  const uint64_t lineSize = GetStatusLineLength() + 2;
  if (record.textOffset < lineSize) return true;
  try {
    const int64_t at = static_cast<int64_t>(record.textOffset - lineSize);
    file->Seek(at, SeekOrigin::Begin);
    char mark[2] = {};
    if (file->Read(mark, 2) != 2 || !StartsWithStatusMark(std::string_view(mark, 2))) return true;
    const std::string line = GetStatusLine(record) + "\r\n";
    // Encoding cleared the changed bit; it stays set until the line is on
    // disk, so a failed write is tried again at the next unload.
    record.flags |= MailFlag::kChanged;
    file->Seek(at, SeekOrigin::Begin);
    file->Write(line.data(), static_cast<uint32_t>(line.size()));
    if (file != &own) return true;  // the caller closes the file and clears the bit
    own.Close();
  } catch (const CFileException&) {
    return false;
  }
  record.flags &= ~MailFlag::kChanged;
  return true;
}

void CTArticleData::AppendArticle(CXXFile& file, MAILADDATA& record, std::string_view article) {
  m_sessionHadRecords = true;
  PrepareTextAppend(file);
  file.SeekToEnd();
  record.length = static_cast<uint32_t>(article.size());
  const std::string line = GetStatusLine(record) + "\r\n";
  file.Write(line.data(), static_cast<uint32_t>(line.size()));
  record.textOffset = file.GetPosition();
  file.Write(article.data(), static_cast<uint32_t>(article.size()));
}

// ---- loading

void CTArticleData::StartLoad(const std::filesystem::path& keyPath) {
  SetKey(keyPath, LabelId());
  // "LOG/L0000012.IDX": the room id is in the name after the folder.
  const std::string key = keyPath.generic_string();
  const size_t slash = key.find('/');
  m_roomId = slash == std::string::npos ? 0 : ParseRoomFileId(std::string_view(key).substr(slash + 1));
  const RoomFacts facts = LookUpRoomFacts(m_roomId);
  m_roomName = facts.name;
  m_threading = facts.threading;
  m_index = IndexContents{};
}

bool CTArticleData::LoadIndexFile(const std::filesystem::path& keyPath, uint32_t labelId) {
  std::optional<StoreReport> report;
  bool loaded = false;
  try {
    // A room offers no backup: nothing is asked.
    loaded = LoadSaveStoreObject(keyPath, StoreMode::Load, *this, labelId, OffersBackup(), QuietOnError(), report,
                                 nullptr) &&
             AreIdsAscending();
  } catch (const CArchiveException&) {
    loaded = false;
  } catch (const CFileException&) {
    loaded = false;
  }
  if (report) KeepReport(std::move(*report));
  return loaded;
}

bool CTArticleData::ReadSavedIndex(const std::filesystem::path& keyPath, uint32_t labelId) {
  StartLoad(keyPath);
  return LoadIndexFile(keyPath, labelId);
}

bool CTArticleData::Load(const std::filesystem::path& keyPath, uint32_t labelId) {
  SetKey(keyPath, labelId);
  StartLoad(keyPath);
  BeforeLoad();
  m_sessionHadRecords = false;
  LogCompaction(*this).RecoverInterruptedCompaction();
  MoveOddIndexAside(keyPath);
  if (!LoadIndexFile(keyPath, labelId)) {
    m_index = IndexContents{};
    // Half an import must not come back through the rebuild.
    RecoverInterruptedImport(false);
    if (FileSizeOrMinus(GetTextFilePath()) > 0) RecoverFromText();
  } else {
    RecoverInterruptedImport(true);
  }
  // An index that reads while its text log is missing is kept as it is:
  // the records stay listed (their texts cannot be shown) and nothing is
  // deleted, so putting the log back restores the room.
  if (!m_index.records.empty()) m_sessionHadRecords = true;
  // Told once as the room opens, not left to show as empty articles.
  if (std::optional<Failure> problem = TextLogProblem()) KeepReport(StoreReport{std::move(*problem)});
  RecoverDependentFiles();
  RecountMarks();
  return true;
}

// In place, such a thing could be neither read nor replaced by the save of
// the index rebuilt from the log: the rebuild, and its notices, came back at
// every load and the marks were lost each time.
void CTArticleData::MoveOddIndexAside(const std::filesystem::path& keyPath) {
  const std::filesystem::path index = StoreFilePath(keyPath);
  const std::optional<std::filesystem::path> aside = MoveAsideWhatIsNoRegularFile(index);
  if (!aside) return;
  (void)SyncFolder(index.parent_path());  // moved either way; the next load would only move it again
  Notify(m_roomName + u"\r\n\r\n" + WideFromPath(index) + u"\r\n" + std::u16string(kOddIndexMovedAside) + u"\r\n" +
         WideFromPath(*aside));
}

void CTArticleData::RecoverFromText() {
  // Asked before the rebuild starts, not kept with the later notices: the
  // person learns why the progress of a rebuild appears while it runs.
  CurrentPrompt().Message(m_roomName + u"\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kIndexLostRebuilding)),
                          UserPrompt::Kind::Information);
  RebuildOutcome outcome = RebuildOutcome::Failed;
  try {
    outcome = RebuildFromText();
  } catch (const CFileException&) {
    outcome = RebuildOutcome::Failed;
  }
  if (outcome == RebuildOutcome::Whole) {
    Notify(StoreResourceText(StoreText::kRebuildSucceeded));
    return;
  }
  if (outcome == RebuildOutcome::Partial) {
    // The records found are shown, but neither the index nor the log may be
    // written or deleted by this session: the log stays the only whole copy.
    SetLoadFailed(true);
    Notify(StoreResourceText(StoreText::kRebuildSucceeded));
    return;
  }
  m_index = IndexContents{};
  KeepLogAside();
}

// The log that could not be rebuilt goes to LOG/OLD000_L0000012.DAT (the
// first free number); when all thousand are taken, to a further name that
// does not exist either, so no earlier kept log is ever overwritten.
void CTArticleData::KeepLogAside() {
  const std::filesystem::path folder = StoreFilePath("LOG");
  const std::string room = FormatRoomFileName(m_roomId);
  std::filesystem::path kept;
  for (unsigned n = 0; kept.empty(); ++n) {
    char name[64];
    if (n < 1000) {
      std::snprintf(name, sizeof name, "OLD%03u_%s.DAT", n, room.c_str());
    } else {
      std::snprintf(name, sizeof name, "OLD999_%s_%u.DAT", room.c_str(), n - 999);
    }
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec) && !ec) kept = folder / name;
  }
  Notify(m_roomName + u"\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kRebuildFailed)) + u"\r\n\r\n" +
         WideFromPath(kept));
  // Nothing of this room is written or deleted by this session, whether or
  // not the log could be moved aside.
  (void)RenameDurably(GetTextFilePath(), kept);
  SetLoadFailed(true);
}

bool CTArticleData::RebuildIndexFromText() { return RebuildFromText() == RebuildOutcome::Whole; }

CTArticleData::RebuildOutcome CTArticleData::RebuildFromText() {
  CXXFile file(kTextBlockSize);
  if (!OpenTextForRead(file)) return RebuildOutcome::Failed;
  const uint64_t logLength = file.GetLength();
  CProgressionDisplay progress(m_roomName + u" " + std::u16string(StoreResourceText(StoreText::kRebuilding)), 0, 1,
                               true);
  int64_t recovered = 0;
  TextLogRebuildHooks hooks;
  hooks.decode = [this](MAILADDATA& record, std::string_view line) { return DecodeStatusLine(record, line); };
  hooks.accept = [this](const MAILADDATA& record) { return AcceptRecoveredRecord(record); };
  hooks.onRecord = [&] { progress.SetPos(++recovered); };
  std::optional<std::vector<MAILADDATA>> records = RebuildRecordsFromText(file, GetStatusLineLength(), hooks);
  file.Close();
  if (!records) return RebuildOutcome::Failed;
  m_index = IndexContents{};
  m_index.records = std::move(*records);
  RebuildThreads();
  ResortRecords();
  SetChanged();
  // A log with more than its head that gave no record is not taken as an
  // empty room (an empty index would hide the log): it is kept aside.
  if (m_index.records.empty() && logLength > kTextLogHead.size()) return RebuildOutcome::Failed;
  // Only the index is written here; the log is never deleted by a rebuild.
  if (const Outcome saved = CDemmandLoadObject::Unload(); !saved) {
    KeepReport(StoreReport{saved.Error()});
    return RebuildOutcome::Partial;
  }
  return RebuildOutcome::Whole;
}

void CTArticleData::ResortRecords() {
  m_index.order.resize(m_index.records.size());
  for (size_t i = 0; i < m_index.order.size(); ++i) m_index.order[i] = static_cast<uint32_t>(i);
}

// ---- unloading

// The lines are rewritten through whole 32 KiB windows of the log, taken in
// offset order, so that many changed records cost one read and one write of
// each window they share.
bool CTArticleData::RewriteChangedStatusLines() {
  std::vector<MAILADDATA*> changed;
  for (MAILADDATA& record : m_index.records) {
    if ((record.flags & MailFlag::kChanged) != 0) changed.push_back(&record);
  }
  if (changed.empty()) return true;
  CXXFile file(kTextBlockSize);
  if (!OpenTextForUpdate(file)) return false;
  std::sort(changed.begin(), changed.end(),
            [](const MAILADDATA* a, const MAILADDATA* b) { return a->textOffset < b->textOffset; });
  const uint64_t lineLength = GetStatusLineLength();
  std::vector<char> window(kStatusWindowSize);
  uint64_t windowStart = 0;
  uint64_t windowEnd = 0;  // no window yet
  uint32_t windowRead = 0;
  bool haveRead = false;
  bool dirty = false;
  bool ok = true;
  // The records whose lines were written; their changed bits are cleared
  // only once the log is closed, so that a write that fails (a full disk)
  // leaves them to the next unload instead of losing their marks.
  std::vector<MAILADDATA*> written;
  try {
    const auto writeBack = [&] {
      if (haveRead && dirty) {
        StoreKillPoint("status-window-to-write");
        file.Seek(static_cast<int64_t>(windowStart), SeekOrigin::Begin);
        file.Write(window.data(), windowRead);
        StoreKillPoint("status-window-written");
      }
      haveRead = dirty = false;
    };
    for (MAILADDATA* record : changed) {
      if (record->textOffset < lineLength + 2) continue;
      if (record->textOffset >= windowEnd) {
        writeBack();
        windowStart = record->textOffset / kStatusWindowSize * kStatusWindowSize;
        windowEnd = windowStart + kStatusWindowSize;
      }
      const uint64_t lineStart = record->textOffset - 2 - lineLength;
      if (lineStart < windowStart) {
        // The line begins in the window before: written on its own.
        if (WriteStatusLine(*record, &file)) {
          written.push_back(record);
        } else {
          ok = false;
        }
        StoreKillPoint("status-line-written");
        continue;
      }
      if (!haveRead) {
        file.Seek(static_cast<int64_t>(windowStart), SeekOrigin::Begin);
        windowRead = file.Read(window.data(), kStatusWindowSize);
        haveRead = true;
      }
      const uint64_t at = lineStart - windowStart;
      if (at + lineLength > windowRead) continue;  // beyond the end of the log
      if (!StartsWithStatusMark(std::string_view(window.data() + at, 2))) continue;
      EncodeStatusLine(window.data() + at, *record);
      record->flags |= MailFlag::kChanged;
      written.push_back(record);
      dirty = true;
    }
    writeBack();
    file.Close();
  } catch (const CFileException&) {
    return false;
  }
  for (MAILADDATA* record : written) record->flags &= ~MailFlag::kChanged;
  return ok;
}

Outcome CTArticleData::Unload() {
  if (LoadFailed()) return {};
  WaitCursorScope wait;
  // Stale status lines only cost marks in a later rebuild; the index is
  // saved either way.
  (void)RewriteChangedStatusLines();
  return SaveAndDropEmptyText();
}

Outcome CTArticleData::SaveAndDropEmptyText() {
  if (LoadFailed()) return {};
  Outcome saved = CDemmandLoadObject::Unload();
  if (!m_index.records.empty()) {
    m_sessionHadRecords = true;
  } else if (m_sessionHadRecords && saved.Succeeded()) {
    // Only a room this session emptied loses its files: an index that was
    // already empty may stand beside a log that still holds articles. An
    // empty index that could not be saved leaves the old one, which still
    // names the articles in the log: both stay, and the failure says so. The
    // log goes first: a crash must never leave it without the empty index,
    // or the next load would rebuild every deleted article from it.
    (void)RemoveReleasedLater(GetTextFilePath());
    DropDependentFiles();
    StoreKillPoint("emptied-text-removed");
    std::error_code ec;
    std::filesystem::remove(StoreFilePath(KeyPath()), ec);
  }
  if (saved.Succeeded()) MarkRemovedArticlesInLog();
  return saved;
}

}  // namespace taruvo
