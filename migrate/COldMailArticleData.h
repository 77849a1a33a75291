// One mailbox of the predecessor program, read only: its index
// MAIL/<name>.MIX in any schema, widened to OLDMAILADDATA records whose
// dates come from the text log MAIL/<name>.TXT (Shift_JIS) where the old
// schemas kept none. The import reads the records and copies the text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CXXFile.h"
#include "migrate/CMIdxRecordTable.h"
#include "migrate/OLDMAILADDATA.h"
#include "migrate/OldLogQuestions.h"
#include "platform/archive/CObject.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

// The second message after a failed Open, for callers that offer it.
inline constexpr std::u16string_view kOldIndexRepairHint =
    u"Lurabetを起動してメールウィンドウを開くと修復できる可能性があります。\r\n"
    u"今は先に行きますので、あとでLurabetを起動して修復してみてください。\r\n"
    u"修復できたら[ファイル]-[Lurabetメールログ取り込み]で取り込んでください。";

class COldMailArticleData : public CObject {
  TARUVO_DECLARE_SERIAL(COldMailArticleData)

 public:
  // Index files of this schema and later hold OLDMAILADDATA records.
  static constexpr uint16_t kRecordSchema = 10;
  // The text log is read through blocks of this size.
  static constexpr int32_t kTextBlockSize = 0x10000;

  // Reads the mailbox name of the predecessor's data folder; candidates
  // are offered when the member id must be asked. Success with no records
  // for a mailbox without index and without text (or a text of nothing but
  // its head lines). A failure says the index is missing or damaged (the
  // caller shows it and, when it wishes, kOldIndexRepairHint); what was
  // found on the way (a damaged archive, articles that point past the text
  // log) is in TakeReports. Questions and the text-log notice go through
  // questions.
  [[nodiscard]] Outcome Open(const std::filesystem::path& folder, std::u16string_view name,
                             std::vector<std::u16string> candidates,
                             OldLogQuestions& questions = CurrentOldLogQuestions());

  // Loading: the index as stored (legacy records are converted by Open).
  // Counts are checked against the bytes left before anything is
  // allocated; damage raises CArchiveException. The program never writes
  // the predecessor's files; storing writes the schema-10 form.
  void Serialize(CArchive& ar) override;

  // Opens the text log for reading through file (no scramble).
  [[nodiscard]] bool OpenTextFile(CXXFile& file) const;
  // Tells the questions that the text log cannot be used and marks the
  // conversion cancelled.
  void ReportTextFileError(OldLogQuestions& questions);

  const std::vector<OLDMAILADDATA>& Records() const { return m_records; }
  uint16_t Schema() const { return m_schema; }
  uint32_t IndexValue() const { return m_indexValue; }
  bool Cancelled() const { return m_cancelled; }
  const std::u16string& Name() const { return m_name; }
  // "MAIL\<name>.MIX" and "MAIL\<name>.TXT", as the predecessor names them.
  const std::u16string& IndexPath() const { return m_indexPath; }
  const std::u16string& TextPath() const { return m_textPath; }
  const std::filesystem::path& IndexFullPath() const { return m_indexFullPath; }
  const std::filesystem::path& TextFullPath() const { return m_textFullPath; }
  const std::vector<std::u16string>& Candidates() const { return m_candidates; }
  // How many records of the index Open left out because they point past
  // the end of the text log.
  size_t RecordsPastText() const { return m_recordsPastText; }
  // Notices met by Open, oldest first; taking empties the list.
  std::vector<Failure> TakeReports();

 private:
  void Reset();
  void StoreRecordForm(CArchive& ar) const;
  Failure IndexFailure() const;
  bool TextHoldsNothing() const;
  // Before the records of an older index are read: its member number
  // (asked once), and the "(準備中)" progress that runs while they are read.
  std::unique_ptr<CProgressionDisplay> BeginLegacyRead();
  std::unique_ptr<CProgressionDisplay> PreparingDisplay() const;
  void ConvertLegacy(OldLogQuestions& questions);
  uint32_t LegacyMemberNumber(OldLogQuestions& questions) const;
  void WidenRecords(CXXFile& text, uint32_t memberNumber);
  bool SequenceAscends() const;
  void DropRecordsPastText(uint64_t textLength);

  uint32_t m_indexValue = 0;
  std::vector<OLDMAILADDATA> m_records;
  std::vector<uint32_t> m_extraValues;
  bool m_cancelled = false;
  std::u16string m_name;
  std::u16string m_indexPath;
  std::filesystem::path m_indexFullPath;
  std::u16string m_textPath;
  std::filesystem::path m_textFullPath;
  std::vector<std::u16string> m_candidates;

  uint16_t m_schema = 0;
  // The index's schema was read (its first two bytes were there).
  bool m_schemaRead = false;
  CMIdxRecordTable m_legacy;
  // Set while Open loads the index (the older schemas ask for a member ID).
  OldLogQuestions* m_questions = nullptr;
  uint32_t m_legacyMemberNumber = 0;
  bool m_memberAsked = false;
  std::vector<Failure> m_reports;
  size_t m_recordsPastText = 0;
};

// The number of records the index of mailbox name declares, read from its
// head only; kUnreadableMixCount when it cannot be opened or is shorter
// than its head.
inline constexpr uint32_t kUnreadableMixCount = 0xFFFFFFFF;
uint32_t CountMixRecords(const std::filesystem::path& folder, std::u16string_view name);

}  // namespace taruvo
