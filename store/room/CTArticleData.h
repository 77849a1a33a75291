// The store of one room held in memory: its index (records in ascending id
// order, display order, thread view) and the operations on its text log
// (LOG/L0000012.DAT): status lines, the rebuild of a lost index from the
// text, and compaction. Shared between users as a demand-loaded object
// keyed by the index path ("LOG/L0000012.IDX").
//
// Loading never trusts the index: a missing, damaged or unordered one is
// rebuilt from the text log with the user told, and a log that cannot be
// rebuilt is kept aside under an OLD name that never overwrites a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/IndexFile.h"
#include "store/files/MAILADDATA.h"
#include "store/files/MarkCounters.h"

namespace taruvo {

// What the load tells of a text log it cannot read (after the room's name
// and the log's path), and of what it moved away from the index's name
// (between that name and where it went).
inline constexpr char16_t kCannotOpenTextLog[] = u"テキストファイルを開けません。";
inline constexpr char16_t kOddIndexMovedAside[] = u"はファイルではないため、次の名前に移しました。";

class BomTextWriter;
class CopyBuffer;
class CTArticleInfo;
class TextMeasurer;
struct TitleColumns;
struct DisplayRow;
class CXXFile;
struct AutoDeleteRule;

class CTArticleData : public CDemmandLoadObject {
  TARUVO_DECLARE_SERIAL(CTArticleData)
  // The operations on the store as a whole, each a class of its own.
  friend class LogCompaction;
  friend class RecordChanges;

 public:
  // The text log's buffer (and the rebuild's read size).
  static constexpr int32_t kTextBlockSize = 65536;
  // The text log is stored scrambled (CXXFile's scrambled mode).
  static constexpr bool kTextScrambled = true;

  CTArticleData() = default;

  bool OffersBackup() const override { return false; }
  bool QuietOnError() const override { return true; }
  // Called by Load once the room is known, before the index is read; a
  // store kind that must prepare anything for its load does it here.
  virtual void BeforeLoad() {}

  // Reads the index; when that fails (missing, damaged, ids not ascending)
  // the store starts empty and, when the text log holds bytes, rebuilds
  // from it, or keeps the log aside under an OLD name (10465). The notice
  // that a rebuild starts (10476) is shown at once through the current
  // prompt, before the rebuild; the outcome (10477, or 10465) is kept for
  // the caller (TakeReports) as information. A compaction cut short by a crash is finished or undone
  // first. After a failed rebuild, or one whose index could not be
  // saved, the load-failed flag is set: this session writes and deletes
  // nothing of the room. What stands at the index's name and is no regular
  // file (a folder, a pipe, a socket, a link to a device), which could be
  // neither read nor replaced, is first moved aside under a ".damaged"
  // name, with a notice, so the index rebuilt from the log is saved in its
  // place. A text log that is there but cannot be read (TextLogProblem) is
  // kept as a report. Always true.
  bool Load(const std::filesystem::path& keyPath, uint32_t labelId) override;
  // Only reads the saved index into this object (no recovery, no rebuild,
  // nothing written): for checking what another room's index lists. False
  // when it is missing or does not read.
  bool ReadSavedIndex(const std::filesystem::path& keyPath, uint32_t labelId);
  // Rewrites the status lines of changed records in the text log, then
  // SaveAndDropEmptyText.
  [[nodiscard]] Outcome Unload() override;

  // ---- the room
  uint32_t RoomId() const { return m_roomId; }
  const std::u16string& RoomName() const { return m_roomName; }
  bool Threading() const { return m_threading; }
  // "LOG/L0000012": the base of the room's files, relative to the data folder.
  std::filesystem::path LogBase() const;
  // The full path of the text log.
  std::filesystem::path GetTextFilePath() const;
  // Open the text log (scrambled, 64 KiB blocks) for reading, or for
  // reading and writing without creating it. False when it cannot be opened.
  [[nodiscard]] bool OpenTextForRead(CXXFile& file) const;
  [[nodiscard]] bool OpenTextForUpdate(CXXFile& file) const;
  // What to tell about a text log that is there but cannot be read as one
  // (a folder, a pipe, a socket, a link to a device, a file not permitted):
  // every article of the room shows empty. Nothing for a readable log, and
  // nothing for a missing one (the index stays as it is until the log is
  // put back).
  std::optional<Failure> TextLogProblem() const;

  // ---- the records
  IndexContents& Index() { return m_index; }
  const IndexContents& Index() const { return m_index; }
  size_t GetRecordCount() const { return m_index.records.size(); }
  MAILADDATA* GetRecord(size_t index) { return &m_index.records[index]; }
  // Binary search of the id-ordered records; null when absent.
  MAILADDATA* FindRecordById(uint32_t id);
  // Every id above the one before it, the first above 0.
  bool AreIdsAscending() const;

  // ---- status lines
  virtual size_t GetStatusLineLength() const;
  // Writes the status line into out (GetStatusLineLength bytes) and clears
  // the record's changed bit.
  virtual void EncodeStatusLine(char* out, MAILADDATA& record);
  [[nodiscard]] virtual bool DecodeStatusLine(MAILADDATA& record, std::string_view line);
  std::string GetStatusLine(MAILADDATA& record);
  // Whether a record found by the rebuild may be kept.
  virtual bool AcceptRecoveredRecord(const MAILADDATA& record) { return true; }
  // Rewrites one article's status line in place when the bytes before its
  // text are a status line; file is the open log, or null to open it here.
  // False when the log cannot be opened or written.
  bool WriteStatusLine(MAILADDATA& record, CXXFile* file);
  // Appends one article at the end of an open log (writing the head into an
  // empty one): its status line, CR LF, then the bytes; sets the record's
  // text offset and length.
  void AppendArticle(CXXFile& file, MAILADDATA& record, std::string_view article);

  // ---- display (CTArticleDataDisplay.cpp)
  // One row per record, in display order: mode 1 ascending record index,
  // any other mode descending. Each row has the id, level 0, selected
  // when the record is selected (0x1000); first and last selected end as the
  // lowest and highest such row (0x7FFFFFFF and -1 when none is). True.
  virtual bool GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
                               int32_t& lastSelected) const;
  // Fills the texts of a title row for the options mask (the mail window
  // passes kTitleRowOptions). False when they cannot be made; the base makes
  // none.
  virtual bool GetSenderDisplayInfo(MAILADDATA& record, uint32_t options, uint32_t mode, uint32_t extra,
                                    CTArticleInfo& info);
  static constexpr uint32_t kTitleRowOptions = 0x6184001;
  // (The text of a title row is BuildTitleRow, TitleRows.h.)
  // Forgets the display state of every record (flag 0x80000), so the next
  // display recomputes the marks of the title rows.
  void InvalidateDisplayInfo();

  // ---- what a store offers (the mail window asks before it offers the
  // operation; the base offers none of them)
  struct Offers {
    // Whether the title rows are redrawn when an access ends.
    bool refreshAfterAccess = false;
    bool reply = false;
    bool listServerMail = false;
    bool moveArticles = false;
    bool deleteAttachments = false;
  };
  virtual Offers Offered() const { return {}; }
  // The flag word the mark strip reads beside the record's own; the base: the
  // record's flags.
  virtual uint32_t GetRecordFlags(const MAILADDATA& record) const { return record.flags; }
  // The raw header lines of an article for the header viewer (true), or the
  // message saying why there are none (false); the base has none.
  virtual bool GetDisplayText(MAILADDATA& record, CXXFile& log, std::vector<std::string>& lines,
                              std::u16string& message);
  static constexpr std::u16string_view kNotSupportedText = u"サポートしていません。";

  // ---- export (CTArticleDataExport.cpp)
  // The title text written above an exported article; the base has none.
  virtual std::u16string GetTitleText(MAILADDATA& record, CXXFile* log);
  // The readable text of an article for the text export; false when the
  // store cannot make one (the base cannot).
  virtual bool GetArticleDisplayText(MAILADDATA& record, CXXFile& log, std::u16string& text);
  // Where the mail begins relative to the text offset, and its length; the
  // base: the whole stored article. False when the article runs past the
  // end of the log: the range then covers only what the log holds.
  [[nodiscard]] virtual bool GetBodyRange(MAILADDATA& record, CXXFile& log, uint32_t& start, uint32_t& length);
  // The bytes of the article that the log holds (its length, or fewer when
  // the log ends first).
  static uint32_t StoredLength(const MAILADDATA& record, CXXFile& log);
  // Writes one article for export. Mode 0: the title (and CR LF when there
  // is one) and the readable text with CR LF, through the writer; mode 1:
  // the mail alone (GetBodyRange); any other: the whole stored article.
  // Modes 1 and on copy to the destination's position. False when fewer
  // bytes than the article's range were copied (the log ends early). File
  // errors raise CFileException.
  [[nodiscard]] bool CopyArticleText(uint32_t mode, MAILADDATA& record, CXXFile& source, CXXFile& destination,
                       BomTextWriter& writer, CopyBuffer& copier);

  // ---- merging (CTArticleDataMerge.cpp)
  // Adds the block's records into the id-ordered records. The block is
  // sorted by id when sort is set, and also when it is not in order (a
  // block out of order would break the records' order). No two
  // records ever share an id: an incoming record whose id is already taken
  // (by a stored record or an earlier one of the block), or is 0, gets the
  // next id above every id in use and the changed bit, so its status line
  // follows at the unload. The display order is rebuilt and the marks
  // recounted. Returns how many records were renumbered.
  size_t MergeRecords(std::vector<MAILADDATA> block, bool sort);

  // ---- recovery and compaction
  // Rebuilds the records from the text log and saves the index (the log is
  // never deleted here). False when the log cannot be opened, has no
  // "Y" 0x08 "A" head, gave no record though it holds more than its head,
  // or the index could not be saved.
  bool RebuildIndexFromText();
  // (The compaction of the log is LogCompaction.)
  // Called by Load once the records are in: finishes or undoes work on the
  // room's other files that a crash cut short. The base has none.
  virtual void RecoverDependentFiles() {}
  // Called when an emptied room loses its index and log: the room's other
  // files, which only those could refer to, go too. The base has none.
  virtual void DropDependentFiles() {}

  // Saves the index when changed; when the store has no record and this
  // session saw it hold some (loaded, appended or merged), deletes the index,
  // the text log and the files that depend on them (DropDependentFiles),
  // once the empty index is saved. The failure of the save.
  [[nodiscard]] Outcome SaveAndDropEmptyText();
  // The window in which Unload rewrites stale status lines.
  static constexpr uint32_t kStatusWindowSize = 32768;

  // ---- marks and counts (ArticleMarks.cpp)
  // The counters are exact after RecountMarks and kept exact by every
  // operation below; only a moved clear-new time can leave the new counter
  // stale until the next recount.
  const MarkCounters& Counters() const { return m_counters; }
  // Flag 0x80 (never new) clear and stamped at or after TimeClearNew().
  static bool IsArticleNew(const MAILADDATA& record);
  // Counts every record afresh, then PublishCounts(false).
  void RecountMarks();
  // Copies the record count and the counters into the room's registry entry
  // (with searchValid and a search-hit count above 0, the search-hit count
  // is marked current) and notes that rooms changed. Without an installed
  // registry or without the room there, nothing.
  void PublishCounts(bool searchValid);
  // Sets or clears one flag bit with the counters following; the record
  // gets the changed bit and the store its changed flag. False when the bit
  // had the wanted state already.
  bool SetRecordFlag(MAILADDATA& record, uint32_t bit, bool set);
  // A mark set by hand (MarkCodes.h): the record decides the direction (its
  // mark absent: set, else cleared), which then applies to the record and
  // every record of the list. Refused codes beep and change nothing; unknown
  // codes do nothing.
  virtual void SetMark(uint32_t code, MAILADDATA* record, std::span<MAILADDATA* const> records);
  // (Changes to many records at once are RecordChanges.)

  // ---- auto-delete (ArticleAutoDelete.cpp)
  // The room's rule (its own, else the registry's common rule; the default
  // rule without a registry).
  AutoDeleteRule RoomRule() const;
  // Flags (0x40000000) every deletable record older than the rule's days
  // for its kind (unread ones only when the rule includes unread) and
  // clears the flag on the others. A rule with both days negative touches
  // nothing. Whether any record was flagged.
  virtual bool MarkExpired();
  // The deletable bit of a new article from the rule's marking for its kind.
  virtual uint32_t ApplySaveRule(const AutoDeleteRule& rule, MAILADDATA& record);
  // MarkExpired, then removal; the current position stays on its article
  // or moves to the next survivor in display order, else the previous one.
  void ApplyAutoDelete();
  // Pending mail for the store (the mail store imports the incoming queue
  // into the receiving room); 1 when something came. The base has none.
  virtual int ImportPending() { return 0; }
  // Brings the store up to date under the caller's exclusive lock:
  // auto-delete, pending mail, and fresh display information. A store left
  // without records is marked changed, so that its release drops its files.
  void Refresh();
  // Drops every record flagged 0x40000000, counting it out. log: the open
  // text log or null. resort: rebuild the order and publish; commit: tell
  // the browse history, mark the store changed and save; threads: let the
  // thread links follow.
  void RemoveDeletedRecords(bool resort, CXXFile* log, bool commit, bool threads);
  // From position, the nearest entry of order whose record is not flagged
  // 0x40000000, forward first, then backward. False (position 0) when none
  // is, or when position lies outside order.
  bool FindShownNear(std::span<const uint32_t> order, uint32_t& position) const;
  // The record index of each row: mode 1 the record order, mode 2 the
  // thread order (DisplayOrder.cpp).
  virtual void GetDisplayOrder(uint32_t mode, std::vector<uint32_t>& order) const;

 protected:
  // Keeps a notice (information) for the caller (TakeReports).
  void Notify(std::u16string_view text);
  // Called after records were replaced (rebuild): threads and order.
  virtual void RebuildThreads() {}
  virtual void ResortRecords();
  // Ends an import of the incoming queue that a crash cut short (the mail
  // store does); indexLoaded: whether the index read.
  virtual void RecoverInterruptedImport(bool /*indexLoaded*/) {}
  // Thread links around a removal (the threading fills these in).
  virtual void PrepareThreadsForRemoval() {}
  virtual void UpdateThreads(CXXFile* /*log*/) {}

 private:
  void StartLoad(const std::filesystem::path& keyPath);
  void MoveOddIndexAside(const std::filesystem::path& keyPath);
  bool LoadIndexFile(const std::filesystem::path& keyPath, uint32_t labelId);
  void RecoverFromText();
  // Whole: records rebuilt and the index saved. Partial: records (or none)
  // found but not safely saved. Failed: the log cannot be rebuilt.
  enum class RebuildOutcome { Whole, Partial, Failed };
  RebuildOutcome RebuildFromText();
  void KeepLogAside();
  bool RewriteChangedStatusLines();
  // Writes the removed flag into the status lines of the records that left
  // the index since the last save (RemovedArticleMarks.cpp); called once
  // the index that no longer lists them is saved, so that a crash before
  // then keeps the articles whole. A line that is not the record's any more
  // (moved by a compaction, or a record that came back) is left alone.
  void MarkRemovedArticlesInLog();

  uint32_t m_roomId = 0;
  std::u16string m_roomName;
  bool m_threading = false;
  // Whether the store held records at some point of this session; only then
  // may an empty store delete its files.
  bool m_sessionHadRecords = false;
  // The records that left the index since the last save: their articles
  // stay in the log, and their status lines get the removed flag so that
  // a rebuild from the text does not bring them back.
  std::vector<MAILADDATA> m_leftIndex;

 protected:
  IndexContents m_index;
  MarkCounters m_counters;
};

}  // namespace taruvo
