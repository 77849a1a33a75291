// The store of a mail room: 66-byte MAILADDATA records, the 75-byte status
// line with its seal, the index file as the object's archive image, and the
// small mail operations (MIME test, comparisons of the display order and of
// duplicate keys).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/AFI.h"
#include "platform/files/HugePages.h"
#include "platform/outcome/OutcomeFwd.h"
#include "store/room/ArticleProperties.h"
#include "store/room/CTArticleData.h"
#include "store/room/MAILACCDATA.h"
#include "store/room/DuplicateKeys.h"
#include "store/services/ServerMailLookup.h"
#include "store/room/ThreadOrder.h"
#include "store/services/UnicodeCacheProgress.h"

namespace taruvo {

class CAMBForSearch;
class CMailTextDecoder;
class CRoomInfo;
class DuplicateProgress;
class MailTextSearcher;
class CTArticleInfo;
class CXXFile;
class MailboxTree;
class ReplyServices;
class SendDialog;
class ServerMailSession;
struct ServerMailItemRef;
enum class ReplyResult;
struct INTERNAL_HEADER;

class CMailArticleData : public CTArticleData {
  TARUVO_DECLARE_SERIAL(CMailArticleData)
  // The operations that work on the store as a whole, each a class of its
  // own with its steps as members.
  friend class NewMailImport;
  friend class NewMailImportRun;
  friend class ArticleAccept;
  friend class ArticleHandOver;
  friend class UnicodeCacheMaintenance;
  friend class ArticlePropertyEdit;
  friend class PostImportSort;
  friend class RoomCollation;
  friend class ReplyPreparer;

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
  bool GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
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
  // Reads the article's internal lines from its start into header and
  // returns where its mail begins (by the cached length when the record has
  // one, else where the lines ended, which is then cached as by SeekToMail).
  // The file is left after the lines read.
  static uint64_t ReadInternalHead(CXXFile& log, MAILADDATA& record, INTERNAL_HEADER& header);

  // The room's Unicode cache, LOG/L0000012.TARUVOUC (scrambled like the log).
  std::filesystem::path GetUnicodeCachePath() const;
  // Shared with other readers; false when it is missing or cannot be opened.
  [[nodiscard]] bool OpenUnicodeCacheForRead(CXXFile& file) const;
  // For reading and writing, not shared, created when missing.
  [[nodiscard]] bool OpenUnicodeCacheForUpdate(CXXFile& file) const;
  // Deletes the cache file; a missing file is no error.
  void DeleteUnicodeCacheFile() const;

  // The cache's compaction (UnicodeCacheMaintenance), then the moves into
  // and out of the room (MoveRecovery), that a crash cut short.
  void RecoverDependentFiles() override;
  // The Unicode cache of an emptied room holds only dead records: kept, it
  // would grow by every mail the receiving room ever held.
  void DropDependentFiles() override;

  // ---- deleting attachments (CMailArticleDataAttachments.cpp)
  // Appends a copy of each article without its attachments (and, with
  // addNote, a note naming them) to the text log and points its record
  // there; the old copy stays as dead space until the log is compacted.
  // The copies are synced before the index is saved, so a crash at any
  // moment leaves every article readable, old or new. Articles without
  // attachments are left alone. The caller holds the store exclusively.
  // Returns how many articles were shortened; what the user is to be told
  // (each failure, and the notice after a deletion) is kept as reports
  // (TakeReports).
  size_t DeleteAttachments(const std::vector<MAILADDATA*>& records, bool addNote);

  // The records flagged selected (0x1000), in record order. (The property
  // sheet that edits them is ArticlePropertyEdit.)
  std::vector<MAILADDATA*> SelectedRecords();

  // ---- reading one article (MailArticleReading.cpp). log is the room's
  // text log opened by OpenTextForRead; where it may be null, the log is
  // opened for the call. No read goes past the article's end or the log's.

  // The article's account (its "My-Account: " value), empty when it has
  // none; the log's position is restored.
  std::u16string ReadArticleHeader(MAILADDATA& record, CXXFile& log);
  // Start of the mail after the internal lines (and, for the predecessor's
  // mail, after its title line), relative to the text offset, and its length.
  bool GetBodyRange(MAILADDATA& record, CXXFile& log, uint32_t& start, uint32_t& length) override;
  // The notice shown for a message/partial piece (kind 0x20); empty for
  // any other article.
  std::u16string GetPlaceholderText(MAILADDATA& record, CXXFile& log);
  // Date, sender and subject on two lines for a MIME article; empty for any
  // other or when the log cannot be opened.
  std::u16string GetTitleText(MAILADDATA& record, CXXFile* log) override;
  // The raw header lines of a MIME article into lines (true); for any other
  // article false, with message saying it cannot be shown.
  bool GetDisplayText(MAILADDATA& record, CXXFile& log, std::vector<std::string>& lines,
                      std::u16string& message) override;
  // A mail store offers every operation the mail window asks about.
  Offers Offered() const override { return {true, true, true, true, true}; }
  // The kind flags of the record (GetRecordKindFlags).
  uint32_t GetRecordFlags(const MAILADDATA& record) const override { return GetRecordKindFlags(record); }
  // The decoder of the article, ready for display, in decoder (an old one is
  // deleted first; null when none can be made). fullText: every part with
  // its header; quoteHeaders: the header lines of quoted text. A squelched
  // sender's mail is not decoded. When the article runs past the log's end,
  // the decoder shows kArticlePastLogEnd and decodes nothing.
  void GetArticleInfo(MAILADDATA& record, std::unique_ptr<CMailTextDecoder>& decoder, bool fullText,
                      CXXFile* log, bool quoteHeaders);
  // The readable text of the export: the display text of GetArticleInfo.
  bool GetArticleDisplayText(MAILADDATA& record, CXXFile& log, std::u16string& text) override;
  // The text a reply quotes: the display text of GetArticleInfo with the
  // header lines of quoted text (IncludeMailHeader, IncludeMailHeaderField).
  // False when no decoder can be made.
  virtual bool GetQuoteText(MAILADDATA& record, CXXFile& log, std::u16string& text);
  static constexpr std::u16string_view kSquelchedText = u"この発言者はスケルチされています。\r\n";
  static constexpr std::u16string_view kPcCommHeaderText = u"パソコン通信で送受信したメールは表示できません。";
  static constexpr std::u16string_view kArticlePastLogEnd =
      u"《このアーティクルはテキストログの終わりを越えているため、表示できません。》\r\n";

  // The thread parent of a record of this store, or null (no valid thread
  // data, a record not of this store, no parent).
  MAILADDATA* GetParentRecord(const MAILADDATA* record);
  // 0x10000000 for sent mail, else 0.
  static uint32_t GetRecordKindFlags(const MAILADDATA& record);
  // Every room of the registry in mailbox-tree order that is not temporary
  // and not this store's room. True.
  bool ListMoveTargets(const MailboxTree& tree, std::vector<CRoomInfo*>& rooms) const;

  // ---- sender and recipient (MailAddressDisplay.cpp)
  // Request bit that recomputes the server state although it is known.
  static constexpr uint32_t kRecomputeServerState = 0x4000000;
  enum class AddressMode { Sender = 0, ReplyTarget = 1 };
  // Fills info for the article: account, other party's address and name
  // (paired from one header entry), date, mark, subject, the server and
  // attachment markers; keeps the server and attachment state in the
  // record's flags. Always true; without a log only the date is filled.
  bool GetAddressDisplayInfo(AddressMode mode, MAILADDATA& record, uint32_t request, CTArticleInfo& info,
                             CXXFile* log);
  bool GetSenderDisplayInfo(MAILADDATA& record, uint32_t options, uint32_t mode, uint32_t extra,
                            CTArticleInfo& info) override;
  bool GetRecipientDisplayInfo(MAILADDATA& record, uint32_t request, CTArticleInfo& info, CXXFile* log);

  // Whether the thread order and depths cover every record, so the thread
  // view can be shown (a threaded room between a removal and its rebuild
  // has none).
  bool IsThreadDataValid() const;
  // 1 for the flat list, 2 for the thread view; kept with the index.
  uint32_t GetViewMode() const { return m_index.viewMode; }
  void SetViewMode(uint32_t mode) { m_index.viewMode = mode; }

  // The record index of each row of GetDisplayItems: the thread order in
  // the thread view with whole threads (mode has no effect there), else the
  // record order, reversed when mode is kReversedOrder.
  void GetDisplayOrder(uint32_t mode, std::vector<uint32_t>& order) const override;

  // ---- the import of the incoming queue (CMailArticleDataImport.cpp)
  // Whether this store's room is the registry's temporary room, the one
  // that receives mail (false without an installed registry).
  bool IsReceivingRoom() const;
  // In the receiving room the import, then the sort after it; in other
  // rooms only the sort, which does nothing there. 1 when something was
  // imported or sorted; the failures of both are kept as reports
  // (TakeReports). The caller holds the store exclusively.
  int ImportPending() override;
  // (The import itself is NewMailImport.)

  // ---- search and duplicates (CMailArticleDataSearch.cpp, CMailArticleDataDetect.cpp)
  // The search text of the article: for a MIME article the decoded header
  // lines of every part and the texts of plain text parts (with htmlAsText
  // also the text of inline HTML parts) in UTF-16; for any other the stored
  // bytes after the internal lines. cacheMissed: no cache record was used.
  // Null when the log cannot be read. A part that could not be decoded is
  // kept as the block's failure (CAMBForSearch::TakeFailures).
  std::unique_ptr<CAMBForSearch> MakeSearchBlock(MAILADDATA& record, CXXFile& log, CXXFile* cache,
                                                 bool& cacheMissed, bool htmlAsText = false);
  // The searcher's answer for the block's text; 0 without a block. Reads
  // only the block and the searcher (any thread).
  static int SearchInBlock(MailTextSearcher& searcher, CAMBForSearch* block);
  // Marks duplicates in result (one byte per record, 1 for a duplicate); a
  // text log that cannot be opened is kept as a report (TakeReports):
  // MIME articles of the same Message-ID key, server id, account and
  // reduced header (Subject, From, Reply-To, To, Cc, Bcc, Received, Date,
  // Message-ID); of a group the copy holding the whole mail stays unmarked.
  // A cancel ends at once, keeping what was marked.
  void DetectDuplicates(std::vector<uint8_t>& result, DuplicateProgress& progress);
  // Resizes the record array to n records.
  void SetRecordCount(size_t n) { m_index.records.resize(n); }

  // ---- the lists of mails left on the servers (ServerMailItems.cpp)
  // Mark code 1000 (the server-content mark) here: the clicked head-only
  // article's download reservation flips, the other given head-only
  // articles follow, and the lists are saved. Other codes as the base.
  void SetMark(uint32_t code, MAILADDATA* record, std::span<MAILADDATA* const> records) override;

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
  // opened for given records, no dialog opens and the notice is kept for
  // the caller (TakeReports). The refusal of reply to all or forward goes
  // to the dialog with the source (ReplySource::refusal), which opens on
  // the allowed action.
  ReplyResult Reply(std::span<MAILADDATA* const> records, uint32_t selectedTextId, std::u16string_view selectedText,
                    uint32_t command, ReplyServices& services, SendDialog& dialog);

 protected:
  // The display texts of the predecessor program's mail from its first
  // line and its head (mail: where the mail begins, end: the article's end).
  void FillPredecessorInfo(AddressMode mode, MAILADDATA& record, CXXFile& log, uint64_t mail, uint64_t end,
                           CTArticleInfo& info);
  // Reads the import journal (ImportJournal.h) and finishes the import it
  // tells of, or cuts the log and cache back when it did not commit.
  void RecoverInterruptedImport(bool indexLoaded) override;

 private:
  static constexpr size_t kMailStatusLineLengthValue = 75;
  // The shown characters of the article's display text (GetArticleInfo).
  bool ShownTextOf(MAILADDATA& record, CXXFile& log, bool quoteHeaders, std::u16string& text);
  // The working memory of the room's threading, kept from one run to the
  // next (after a fetch the room threads again) and handed back when the
  // room closes.
  LargeBlockPool m_threadMemory;
};

// What deleting attachments takes from an article of the predecessor
// program: its encoded attachments (in order) and its text without them, in
// the multibyte code page (Shift_JIS), line ends as stored.
struct OldMailWithoutAttachments {
  std::vector<AFI> attachments;  // none: nothing to remove
  std::string text;
};

// Makes the decoder of an article stored by the predecessor program; the
// program installs the import subsystem's. Without one the default makes
// none (null), removes nothing and counts the requests
// (OldMailDecoderRequests).
class OldMailDecoderSource {
 public:
  virtual ~OldMailDecoderSource() = default;
  virtual std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA& record) = 0;
  // Decodes the text at log[offset, offset + length) (after the article's
  // internal lines and title line); nullopt when it cannot be decoded.
  virtual std::optional<OldMailWithoutAttachments> RemoveAttachments(const MAILADDATA& record, CXXFile& log,
                                                                     uint64_t offset, uint64_t length) = 0;
};
// Installs a source (null restores the default) and returns the previous one.
OldMailDecoderSource* SetOldMailDecoderSource(OldMailDecoderSource* source);
OldMailDecoderSource& CurrentOldMailDecoderSource();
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
