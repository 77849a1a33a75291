// The store of a mail room: 66-byte MAILADDATA records, the 75-byte status
// line with its seal, the index file as the object's archive image, and the
// small mail operations (MIME test, comparisons of the display order and of
// duplicate keys).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "store/CTArticleData.h"
#include "store/ThreadOrder.h"
#include "store/UnicodeCacheProgress.h"

namespace taruvo {

class CMailTextDecoder;
class CXXFile;
class ReplyServices;
class SendDialog;
enum class ReplyResult;

class CMailArticleData : public CTArticleData {
  TARUVO_DECLARE_SERIAL(CMailArticleData)

 public:
  static constexpr size_t kRecordSize = kRecordSizeV5;

  CMailArticleData() = default;

  // The index file (IndexFile.h) in both directions. Loading raises
  // CArchiveException on damage; a threaded room whose index had no thread
  // block marks the store changed so the block is written back.
  void Serialize(CArchive& ar) override;

  size_t GetStatusLineLength() const override { return kMailStatusLineLengthValue; }
  void EncodeStatusLine(char* out, MAILADDATA& record) override;
  [[nodiscard]] bool DecodeStatusLine(MAILADDATA& record, std::string_view line) override;

  // The order switch that shows the record order newest first.
  static constexpr uint32_t kReversedOrder = 32;
  // The thread view (view mode 2, threads whole) with its depths, else the
  // display order, reversed by kReversedOrder (CTArticleDataDisplay.cpp).
  bool GetDisplayItems(uint32_t mode, std::vector<TRCTRLITEM>& rows, int32_t& firstSelected,
                       int32_t& lastSelected) const override;

  // A MIME mail that is not a message/partial piece.
  static bool IsMimeArticle(const MAILADDATA& record);
  // A new decoder for the article: the MIME decoder when its kind has 0x10
  // (message/partial pieces included), else the decoder of the predecessor
  // program's text (OldMailDecoderSource; null while none is installed).
  static std::unique_ptr<CMailTextDecoder> CreateDecoder(const MAILADDATA& record);
  // Positions the open log at the article's mail, after its internal lines,
  // and returns that offset. A record that does not know its internal header
  // length yet has the lines read (up to the article's end) and remembers
  // the length when it is below 65,536; the record is not marked changed.
  static uint64_t SeekToMail(CXXFile& log, MAILADDATA& record);

  // The room's Unicode cache, LOG/L0000012.TARUVOUC (scrambled like the log).
  std::filesystem::path GetUnicodeCachePath() const;
  // Shared with other readers; false when it is missing or cannot be opened.
  [[nodiscard]] bool OpenUnicodeCacheForRead(CXXFile& file) const;
  // For reading and writing, not shared, created when missing.
  [[nodiscard]] bool OpenUnicodeCacheForUpdate(CXXFile& file) const;
  // Deletes the cache file; a missing file is no error.
  void DeleteUnicodeCacheFile() const;

  // ---- Unicode-cache maintenance (all: every record, else those flagged
  // selected). The caller holds the store exclusively.
  enum class CacheCheckResult { Done, Cancelled, Unopenable };
  // Reads back the record behind every reference; a broken one loses its
  // reference. A cache file that exists but cannot be opened stops the
  // check with nothing changed (Unopenable). With all, a file without live
  // records is deleted, and compactionUseful says whether the file is
  // longer than liveBytes, the sum of the live records.
  CacheCheckResult CheckUnicodeCache(bool all, UnicodeCacheProgress& progress, bool* compactionUseful = nullptr,
                                     uint64_t* liveBytes = nullptr);
  // Appends a record for every chosen MIME article without one. False when
  // the cache or the text log cannot be opened (the user was told).
  bool RebuildUnicodeCache(bool all, UnicodeCacheProgress& progress);
  // Forgets the records of the chosen articles; deletes the file when no
  // article keeps one. The number of references dropped.
  size_t DiscardUnicodeCache(bool all);
  enum class CacheCompactResult { Done, Cancelled, Failed };
  // Copies every referenced record that reads back whole into a new file,
  // synced and renamed over the cache; a record that does not is dropped
  // (progress.dropped). Records take their new offsets only after the
  // rename; on cancel or failure nothing changes and the new file goes.
  CacheCompactResult CompactUnicodeCache(UnicodeCacheProgress& progress);

  // Mode 2: the thread order (when the room keeps threads); otherwise the
  // record order.
  void GetDisplayOrder(uint32_t mode, std::vector<uint32_t>& order) const override;

  // ---- threads (CMailArticleDataThreads.cpp)
  // Loads as the base does; a room that keeps threads but whose index had
  // none extracts them at once.
  bool Load(const std::filesystem::path& keyPath, uint32_t labelId) override;
  // Finds the parents of the MIME records flagged for thread work, reading
  // their headers from the open text log (ThreadExtraction.h); with
  // incremental, older records a new one may parent are flagged first. The
  // work flags stay set. Shows "親子関係抽出中 " and the room's name.
  void ExtractThreads(CXXFile& log, bool incremental);
  // Extraction without the incremental step, when the room keeps threads.
  // log: the open text log, or null to open it here.
  void UpdateThreads(CXXFile* log) override;
  // Flags every record for thread work and, when the room keeps threads,
  // extracts all parents from the text log.
  void RebuildThreads() override;
  // The display order by CompareRecordOrder, then the thread view when the
  // room keeps threads.
  void ResortRecords() override;
  // Parent indices, thread order and depths from the parent ids and the
  // display order (ThreadOrder.h). Shows "ツリー構築中 " and the room's name.
  void BuildThreadOrder();
  // Before the records flagged for removal go: their children become roots
  // with distance 65535 and the work flag; every other record loses the
  // work flag. Only when the room keeps threads.
  void PrepareThreadsForRemoval() override;
  // The selection becomes the subtree below the article, or its whole
  // thread. Nothing happens when the room keeps no threads or the id is not
  // in the thread order.
  void SelectSubtree(uint32_t id);
  void SelectThread(uint32_t id);

  // ---- reply and forward (CMailArticleDataReply.cpp, ReplyPreparation.h)
  // Prepares the send dialog for the command (new mail, reply, reply to
  // all, forward) from the selected articles and shows it modally.
  // selectedText is the text selected in the article whose id is
  // selectedTextId. Without any account, or when the text log cannot be
  // opened for given records, the user is told and no dialog opens. The
  // refusals of reply to all and forward are told too, and the dialog opens
  // on the allowed action.
  ReplyResult Reply(std::span<MAILADDATA* const> records, uint32_t selectedTextId, std::u16string_view selectedText,
                    uint32_t command, ReplyServices& services, SendDialog& dialog);

 private:
  static constexpr size_t kMailStatusLineLengthValue = 75;
};

// Makes the decoder of an article stored by the predecessor program; the
// import subsystem installs one. Until then the default makes none (null)
// and counts the requests (OldMailDecoderRequests).
class OldMailDecoderSource {
 public:
  virtual ~OldMailDecoderSource() = default;
  virtual std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA& record) = 0;
};
// Installs a source (null restores the default) and returns the previous one.
OldMailDecoderSource* SetOldMailDecoderSource(OldMailDecoderSource* source);
size_t OldMailDecoderRequests();

// The standard display order of two records: time (timestamp 2, signed),
// then the article number, then kind bit 0x4 clear before set, then the id.
int CompareRecordOrder(const MAILADDATA& a, const MAILADDATA& b);

// A key of the duplicate detection: two unsigned values and a signed one,
// compared in that order.
struct DetectKey {
  uint32_t first = 0;
  uint32_t second = 0;
  int32_t third = 0;
};
int CompareDetectKeys(const DetectKey& a, const DetectKey& b);

// The CRC-32 of a byte string (the key of a Message-ID).
uint32_t Crc32OfStringA(std::string_view bytes);

}  // namespace taruvo
