// Deleting the attachments of stored articles. The text log is only ever
// appended to: each shortened article is written anew at its end, and its
// record points there only once the new copies are synced, so the old copy
// stays readable until the saved index says otherwise.
#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/MailRestructure.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/services/ProgressSink.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

// Bytes of a predecessor article searched for the end of its title line.
constexpr uint64_t kTitleSearch = 1024;

// A message of the deletion, kept with the store for its caller.
void KeepMessage(CMailArticleData& store, std::u16string text) {
  store.KeepReport(StoreReport{Failure{{}, std::move(text)}, UserPrompt::Kind::Error});
}

std::filesystem::path TemporaryCopyPath() { return DataFolder() / "$$TEMP$$" / "DAFTEMP.$$$"; }

// The note that replaces the attachments: a rule, the heading, then one
// line per attachment; a nameless one is called after its kind and number.
std::u16string AttachmentNote(const std::vector<AFI>& attachments) {
  std::u16string note(80, u'-');
  note += u"\r\n《添付ファイルを削除しました》\r\n";
  for (size_t i = 0; i < attachments.size(); ++i) {
    const AFI& info = attachments[i];
    note += u"  ";
    if (info.name.empty()) {
      note += info.mailFlag == 1 ? u"メール" : u"添付";
      note += Utf8ToUtf16(std::to_string(i + 1));
      note += info.extension;
    } else {
      note += info.name;
    }
    note += u"\r\n";
  }
  return note;
}

std::vector<AFI> AttachmentsOf(const CMailTextDecoder& decoder) {
  std::vector<AFI> attachments(decoder.GetAttachmentCount());
  for (uint32_t i = 0; i < attachments.size(); ++i) decoder.GetAttachmentInfo(i, attachments[i]);
  return attachments;
}

// The internal lines at the head of the article, up to and including the
// first empty line; their length in bytes (the article's length or more
// when no empty line ends them inside it).
uint64_t MeasureInternalBlock(CXXFile& log, const MAILADDATA& record) {
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  const uint64_t end = record.textOffset + record.length;
  std::string line;
  while (log.GetPosition() < end && log.ReadLine(line)) {
    if (line.empty()) break;
  }
  return log.GetPosition() - record.textOffset;
}

std::string ReadAt(CXXFile& file, uint64_t offset, uint64_t count) {
  std::string bytes(count, '\0');
  file.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
  bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(count)));
  return bytes;
}

// Copies count bytes at offset of the log to its end, byte for byte.
void AppendFromLog(CXXFile& log, uint64_t offset, uint64_t count) {
  while (count > 0) {
    const uint64_t piece = std::min<uint64_t>(count, kCopyChunk);
    const std::string bytes = ReadAt(log, offset, piece);
    if (bytes.size() != piece) throw CFileException(CFileException::endOfFile, -1, log.GetFilePath());
    log.SeekToEnd();
    log.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    offset += piece;
    count -= piece;
  }
}

// A record changed as deleting its attachments changes it.
MAILADDATA WithoutAttachments(const MAILADDATA& record, uint64_t length, uint64_t internalLength) {
  MAILADDATA changed = record;
  changed.flags = (record.flags & ~MailFlag::kSecondMarker) | MailFlag::kSecondMarkerValid;
  changed.length = static_cast<uint32_t>(length);
  // 0 (measure when needed) for an internal block too long for the field.
  changed.internalHeaderLength = internalLength <= 0xFFFF ? static_cast<uint16_t>(internalLength) : 0;
  changed.cacheOffset = kNoCacheOffset;
  return changed;
}

}  // namespace

// One run over the chosen articles with the log open for update.
class AttachmentRemoval {
 public:
  AttachmentRemoval(CMailArticleData& store, CXXFile& log, bool addNote)
      : m_store(store), m_log(log), m_addNote(addNote), m_copier(kCopyChunk) {}

  // The record as it will be once the new copy is durable; nullopt when the
  // article is left as it is.
  std::optional<MAILADDATA> Process(const MAILADDATA& record) {
    const uint64_t internal = MeasureInternalBlock(m_log, record);
    if (internal >= record.length) return std::nullopt;
    const uint64_t end = m_log.SeekToEnd();
    try {
      std::optional<MAILADDATA> changed = (record.kind & MailKind::kMime) != 0 ? ProcessMime(record, internal)
                                                                              : ProcessOld(record, internal);
      StoreKillPoint("attachments-copy-written");
      return changed;
    } catch (const CFileException&) {
      // A torn copy would only confuse a later rebuild from the text.
      try {
        m_log.SetLength(end);
      } catch (const CFileException&) {
      }
      KeepMessage(m_store, u"テキストファイルに書き込めません。");
      return std::nullopt;
    }
  }

  // Builds the cache record of a new copy; offset and key stay "none" when
  // it cannot be written.
  void BuildCache(MAILADDATA& changed) {
    if (!m_cacheTried) {
      m_cacheTried = true;
      m_cacheOpen = m_store.OpenUnicodeCacheForUpdate(m_cache);
    }
    if (!m_cacheOpen) return;
    try {
      const uint64_t at = m_cache.SeekToEnd();
      uint32_t key = 0;
      const uint64_t internal = changed.internalHeaderLength;
      if (internal != 0 && BuildUnicodeCache(m_log, changed.textOffset, internal, changed.length - internal, m_cache,
                                             &key)) {
        changed.cacheOffset = at;
        changed.key = key;
      }
    } catch (const CFileException&) {
      changed.cacheOffset = kNoCacheOffset;
    }
  }

  // Syncs the cache; false (every new cache reference to be dropped) when
  // that failed.
  bool FinishCache() {
    if (!m_cacheOpen) return true;
    try {
      const bool synced = m_cache.Flush();
      m_cache.Close();
      return synced;
    } catch (const CFileException&) {
      return false;
    }
  }

 private:
  std::optional<MAILADDATA> ProcessMime(const MAILADDATA& record, uint64_t internal) {
    CSuperMailDecoder decoder;
    const bool headerOnly = (record.flags & MailFlag::kContent) == 0;
    if (!decoder.Decode(m_log, record.textOffset, internal, record.length - internal, headerOnly, false, nullptr, 0,
                        false, 0) ||
        !decoder.HasNonTextParts()) {
      return std::nullopt;
    }
    const std::u16string note = m_addNote ? AttachmentNote(AttachmentsOf(decoder)) : std::u16string();
    const std::filesystem::path tempPath = TemporaryCopyPath();
    std::error_code ec;
    std::filesystem::create_directories(tempPath.parent_path(), ec);
    CXXFile temp(CTArticleData::kTextBlockSize);
    if (!temp.Open(tempPath, CFileMode::modeCreate | CFileMode::modeReadWrite)) {
      KeepMessage(m_store, Utf8ToUtf16(tempPath.string()) + u" 一時ファイルを作成できません。");
      return std::nullopt;
    }
    // A failed rewrite leaves the temporary file to be emptied next time.
    if (!Restructure(decoder, m_log, record.textOffset, note, temp)) return std::nullopt;
    const uint64_t mailLength = temp.GetLength();
    if (internal + mailLength > 0xFFFFFFFF) return std::nullopt;
    MAILADDATA changed = WithoutAttachments(record, internal + mailLength, internal);
    changed.kind |= MailKind::kNoEmbeddedBlock;
    changed.textOffset = AppendHead(changed, record, internal);
    m_copier.CopyStream(m_log, temp, 0, mailLength);
    temp.Close();
    std::filesystem::remove(tempPath, ec);
    return changed;
  }

  std::optional<MAILADDATA> ProcessOld(const MAILADDATA& record, uint64_t internal) {
    const bool hasTitle =
        (record.kind & MailKind::kNoTitleForms) == 0 && (record.flags & MailFlag::kContent) != 0;
    std::string title;
    if (hasTitle) {
      const std::string head =
          ReadAt(m_log, record.textOffset + internal, std::min<uint64_t>(record.length - internal, kTitleSearch));
      const size_t lf = head.find('\n');
      if (lf == std::string::npos) return std::nullopt;
      title = head.substr(0, lf + 1);
    }
    const uint64_t from = internal + title.size();
    std::optional<OldMailWithoutAttachments> stripped = CurrentOldMailDecoderSource().RemoveAttachments(
        record, m_log, record.textOffset + from, record.length - from);
    if (!stripped || stripped->attachments.empty()) return std::nullopt;
    std::string body = std::move(title) + stripped->text;
    if (m_addNote) body += "\r\n" + Utf16ToCp932(AttachmentNote(stripped->attachments));
    if (internal + body.size() > 0xFFFFFFFF) return std::nullopt;
    MAILADDATA changed = WithoutAttachments(record, internal + body.size(), internal);
    changed.textOffset = AppendHead(changed, record, internal);
    m_log.Write(body.data(), static_cast<uint32_t>(body.size()));
    return changed;
  }

  // Appends the status line of the changed record and the old article's
  // internal block, byte for byte; returns the new text offset, with the
  // log positioned after the block.
  uint64_t AppendHead(MAILADDATA& changed, const MAILADDATA& record, uint64_t internal) {
    m_log.SeekToEnd();
    const std::string line = m_store.GetStatusLine(changed) + "\r\n";
    m_log.Write(line.data(), static_cast<uint32_t>(line.size()));
    const uint64_t offset = m_log.GetPosition();
    AppendFromLog(m_log, record.textOffset, internal);
    return offset;
  }

  CMailArticleData& m_store;
  CXXFile& m_log;
  const bool m_addNote;
  CopyBuffer m_copier;
  CXXFile m_cache{CTArticleData::kTextBlockSize};
  bool m_cacheTried = false;
  bool m_cacheOpen = false;
};

size_t CMailArticleData::DeleteAttachments(const std::vector<MAILADDATA*>& records, bool addNote) {
  CXXFile log(kTextBlockSize);
  if (!OpenTextForUpdate(log)) {
    KeepMessage(*this, u"テキストファイルがオープンできません");
    return 0;
  }
  WaitCursorScope wait;
  AttachmentRemoval removal(*this, log, addNote);
  std::vector<std::pair<MAILADDATA*, MAILADDATA>> changes;
  for (MAILADDATA* record : records) {
    std::optional<MAILADDATA> changed = removal.Process(*record);
    if (!changed) continue;
    if ((changed->kind & MailKind::kMime) != 0) removal.BuildCache(*changed);
    changes.emplace_back(record, *changed);
  }
  // Nothing may point at a new copy before it is on the disk.
  bool synced = false;
  try {
    synced = log.Flush();
    log.Close();
  } catch (const CFileException&) {
    synced = false;
  }
  StoreKillPoint("attachments-log-synced");
  if (!synced) {
    KeepMessage(*this, u"テキストファイルに書き込めません。");
    return 0;
  }
  const bool cacheSynced = removal.FinishCache();
  StoreKillPoint("attachments-cache-synced");
  for (auto& [record, changed] : changes) {
    if (!cacheSynced) changed.cacheOffset = kNoCacheOffset;
    *record = changed;
  }
  if (changes.empty()) return 0;
  SetChanged();
  KeepIfFailed(Unload());
  return changes.size();
}

}  // namespace taruvo
