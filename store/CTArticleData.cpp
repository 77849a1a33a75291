// Loading with recovery, unloading, status lines and the rebuild.
#include "store/CTArticleData.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "foundation/CFileMode.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/CXXFile.h"
#include "platform/FileErrors.h"
#include "platform/UserPrompt.h"
#include "platform/WideText.h"
#include "store/DataFolder.h"
#include "store/RoomFacts.h"
#include "store/SafeFileWrite.h"
#include "store/StatusLine.h"
#include "store/StoreObjectFile.h"
#include "store/StoreTexts.h"
#include "store/TextLogHead.h"
#include "store/TextLogRebuild.h"

namespace taruvo {

// Never made on its own: only mail stores are opened.
const CRuntimeClass CTArticleData::kRuntimeClass{"CTArticleData", CRuntimeClass::kNoSchema, nullptr,
                                                 &CDemmandLoadObject::kRuntimeClass};

namespace {

// Gives -1 on any error, so the caller's test for > 0 treats a missing, unreadable or empty file
// alike.
int64_t FileSizeOrMinus(const std::filesystem::path& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

void Tell(std::u16string_view text) { CurrentPrompt().Message(text, UserPrompt::Kind::Information); }

}  // namespace

// Relative to the data folder and without an extension: room 12 gives LOG/L0000012, to which
// GetTextFilePath appends .DAT.
std::filesystem::path CTArticleData::LogBase() const { return std::filesystem::path("LOG") / FormatRoomFileName(m_roomId); }

std::filesystem::path CTArticleData::GetTextFilePath() const {
  std::filesystem::path path = StoreFilePath(LogBase());
  path += ".DAT";
  return path;
}

bool CTArticleData::OpenTextForRead(CXXFile& file) const {
  return file.Open(GetTextFilePath(), CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::typeBinary, true);
}

// Other programs may still read the log while it is open here, but not write to it.
bool CTArticleData::OpenTextForUpdate(CXXFile& file) const {
  return file.Open(GetTextFilePath(),
                   CFileMode::modeReadWrite | CFileMode::shareDenyWrite | CFileMode::typeBinary, true);
}

// Binary search, so it relies on the ascending ids that LoadIndexFile checks. The pointer goes
// into m_index.records and is invalid once that vector grows or is replaced.
MAILADDATA* CTArticleData::FindRecordById(uint32_t id) {
  auto& records = m_index.records;
  const auto it = std::lower_bound(records.begin(), records.end(), id,
                                   [](const MAILADDATA& record, uint32_t value) { return record.id < value; });
  return it != records.end() && it->id == id ? &*it : nullptr;
}

// Starting from 0 also rejects an id of 0, and <= rejects duplicates: 1, 2, 2 fails at the third
// record. An empty index passes.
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

// Encoding clears kChanged, so even GetStatusLine alters the record. Ask for a line only when it
// is going to be written.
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

// With no file given, the log is opened and closed here; a caller's file stays open and must be
// closed by the caller.
bool CTArticleData::WriteStatusLine(MAILADDATA& record, CXXFile* file) {
  CXXFile own(kTextBlockSize);
  if (file == nullptr) {
    if (!OpenTextForUpdate(own)) return false;
    file = &own;
  }
  const uint64_t lineSize = GetStatusLineLength() + 2;
  // The line and its CRLF sit directly before the article. With a 75-byte line, lineSize is 77, so
  // an article at offset 77 has its line at 0, and a smaller offset leaves no space for one.
  if (record.textOffset < lineSize) return true;
  try {
    const int64_t at = static_cast<int64_t>(record.textOffset - lineSize);
    file->Seek(at, 0);
    char mark[2] = {};
    // Without the status mark at that place nothing is overwritten, and the call still counts as a
    // success.
    if (file->Read(mark, 2) != 2 || !StartsWithStatusMark(std::string_view(mark, 2))) return true;
    const std::string line = GetStatusLine(record) + "\r\n";
    file->Seek(at, 0);
    file->Write(line.data(), static_cast<uint32_t>(line.size()));
    if (file == &own) own.Close();
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

void CTArticleData::AppendArticle(CXXFile& file, MAILADDATA& record, std::string_view article) {
  PrepareTextAppend(file);
  file.SeekToEnd();
  // The length must be set before the line is encoded from the record. The offset is taken after
  // the line is written, so it names the article's first byte, as WriteStatusLine expects.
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
  // The generic form has forward slashes on every platform. Here the slash is at 3 and
  // "L0000012.IDX" is parsed; a key without a slash gives room 0.
  const size_t slash = key.find('/');
  m_roomId = slash == std::string::npos ? 0 : ParseRoomFileId(std::string_view(key).substr(slash + 1));
  const RoomFacts facts = LookUpRoomFacts(m_roomId);
  m_roomName = facts.name;
  m_threading = facts.threading;
  m_index = IndexContents{};
}

// Archive errors, file errors and ids out of order all end as false, so Load has a single case to
// recover from.
bool CTArticleData::LoadIndexFile(const std::filesystem::path& keyPath, uint32_t labelId) {
  try {
    return LoadSaveStoreObject(keyPath, StoreMode::Load, *this, labelId, OffersBackup(), QuietOnError()) &&
           AreIdsAscending();
  } catch (const CArchiveException&) {
    return false;
  } catch (const CFileException&) {
    return false;
  }
}

// Returns true even when recovery fails; that state is kept in LoadFailed. An interrupted
// compaction is dealt with first, before the index or the log is read.
bool CTArticleData::Load(const std::filesystem::path& keyPath, uint32_t labelId) {
  SetKey(keyPath, labelId);
  StartLoad(keyPath);
  RecoverInterruptedCompaction();
  if (!LoadIndexFile(keyPath, labelId)) {
    m_index = IndexContents{};
    // A failed index load may have left partial contents, hence the reset above. A room with no
    // log text has nothing to rebuild and simply starts empty.
    if (FileSizeOrMinus(GetTextFilePath()) > 0) RecoverFromText();
  }
  RecountMarks();
  return true;
}

// A file error counts as a failed rebuild, and so does a failed save of the rebuilt index. In both
// cases the index is emptied and the log is moved aside.
void CTArticleData::RecoverFromText() {
  Tell(m_roomName + u"\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kIndexLostRebuilding)));
  bool rebuilt = false;
  try {
    rebuilt = RebuildIndexFromText();
  } catch (const CFileException&) {
    rebuilt = false;
  }
  if (rebuilt) {
    Tell(StoreResourceText(StoreText::kRebuildSucceeded));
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
  // Number 0 gives OLD000_L0000012.DAT, 999 gives OLD999_L0000012.DAT and 1000 gives
  // OLD999_L0000012_1.DAT. A name whose existence cannot be determined is passed over, not taken
  // as free.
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
  Tell(m_roomName + u"\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kRebuildFailed)) + u"\r\n\r\n" +
       WideFromPath(kept));
  // Until the log is safely aside, nothing of this room may be written or
  // deleted.
  SetLoadFailed(!RenameDurably(GetTextFilePath(), kept));
}

bool CTArticleData::RebuildIndexFromText() {
  CXXFile file(kTextBlockSize);
  if (!OpenTextForRead(file)) return false;
  CProgressionDisplay progress(m_roomName + u" " + std::u16string(StoreResourceText(StoreText::kRebuilding)), 0, 1,
                               true);
  int64_t recovered = 0;
  TextLogRebuildHooks hooks;
  // Decoding goes through the virtual method, so a derived store reads its own line format,
  // matching the length passed below.
  hooks.decode = [this](MAILADDATA& record, std::string_view line) { return DecodeStatusLine(record, line); };
  hooks.accept = [this](const MAILADDATA& record) { return AcceptRecoveredRecord(record); };
  hooks.onRecord = [&] { progress.SetPos(++recovered); };
  std::optional<std::vector<MAILADDATA>> records = RebuildRecordsFromText(file, GetStatusLineLength(), hooks);
  // Closed before the save at the end, which deletes the log when no record was recovered.
  file.Close();
  if (!records) return false;
  m_index = IndexContents{};
  m_index.records = std::move(*records);
  // Threads and display order are derived from the records, so both are made anew after the
  // records are replaced.
  RebuildThreads();
  ResortRecords();
  SetChanged();
  return SaveAndDropEmptyText();
}

// The base order is the record order: three records give 0, 1, 2. The entries are indexes into
// records, so they must be redone when records are added, removed or moved.
void CTArticleData::ResortRecords() {
  m_index.order.resize(m_index.records.size());
  for (size_t i = 0; i < m_index.order.size(); ++i) m_index.order[i] = static_cast<uint32_t>(i);
}

// ---- unloading

bool CTArticleData::RewriteChangedStatusLines() {
  // These pointers go into m_index.records, which must not be resized until the loop below is
  // done.
  std::vector<MAILADDATA*> changed;
  for (MAILADDATA& record : m_index.records) {
    if ((record.flags & MailFlag::kChanged) != 0) changed.push_back(&record);
  }
  if (changed.empty()) return true;
  CXXFile file(kTextBlockSize);
  if (!OpenTextForUpdate(file)) return false;
  // In offset order, so the block buffer moves through the log once.
  std::sort(changed.begin(), changed.end(),
            [](const MAILADDATA* a, const MAILADDATA* b) { return a->textOffset < b->textOffset; });
  bool ok = true;
  // The write stands before && ok, so one failure does not keep the remaining lines from being
  // written.
  for (MAILADDATA* record : changed) ok = WriteStatusLine(*record, &file) && ok;
  try {
    // Closed explicitly because buffered data may be written only now, and an error then has to
    // reach the result.
    file.Close();
  } catch (const CFileException&) {
    return false;
  }
  return ok;
}

bool CTArticleData::Unload() {
  // After a failed load the index in memory is empty and does not describe the log, so nothing is
  // written.
  if (LoadFailed()) return true;
  WaitCursorScope wait;
  // Stale status lines only cost marks in a later rebuild; the index is
  // saved either way.
  (void)RewriteChangedStatusLines();
  return SaveAndDropEmptyText();
}

// An empty room keeps neither index nor log. The LoadFailed test matters most here: without it,
// the emptied index of a failed recovery would delete the log that could not be moved aside.
// Errors in deleting are ignored; the result is that of the save.
bool CTArticleData::SaveAndDropEmptyText() {
  if (LoadFailed()) return true;
  const bool saved = CDemmandLoadObject::Unload();
  if (m_index.records.empty()) {
    std::error_code ec;
    std::filesystem::remove(StoreFilePath(KeyPath()), ec);
    std::filesystem::remove(GetTextFilePath(), ec);
  }
  return saved;
}

}  // namespace taruvo
