// Opening a predecessor mailbox: its index as stored, the checks on it, and
// the text log it is measured against.
#include "migrate/COldMailArticleData.h"

#include <optional>
#include <system_error>

#include "foundation/files/CFileMode.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/PredecessorBytes.h"
#include "migrate/PredecessorFolder.h"
#include "platform/archive/CArchive.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/text/WideText.h"
#include "store/files/StoreObjectFile.h"
#include "store/files/StoreTexts.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(COldMailArticleData, CObject, 0)

namespace {

constexpr std::u16string_view kIndexLost =
    u"\r\nLurabetのメールログのインデックスファイルが消失または破損しています。ログを取り込めません。";
constexpr std::u16string_view kWarningLine =
    u"★注意★このファイルの内容は変更しないでください。Lurabetの動作を阻害します。";
constexpr size_t kMaxHeadLines = 2;

bool OldMailFileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A head line of a text log: the warning line or a marker line.
bool IsTextHeadLine(std::string_view line) {
  static const std::string warning = Utf16ToCp932(kWarningLine);
  return line.starts_with(warning) || line.starts_with("Y\x08");
}

}  // namespace

void COldMailArticleData::Reset() {
  m_indexValue = 0;
  m_records.clear();
  m_extraValues.clear();
  m_cancelled = false;
  m_schema = 0;
  m_schemaRead = false;
  m_legacy.RemoveAll();
  m_legacyMemberNumber = 0;
  m_memberAsked = false;
  m_reports.clear();
  m_recordsPastText = 0;
}

Outcome COldMailArticleData::Open(const std::filesystem::path& folder, std::u16string_view name,
                                  std::vector<std::u16string> candidates, OldLogQuestions& questions) {
  Reset();
  m_name = std::u16string(name);
  m_candidates = std::move(candidates);
  m_indexPath = u"MAIL\\" + m_name + u".MIX";
  m_textPath = u"MAIL\\" + m_name + u".TXT";
  // A name from MBDB.DAT or a folder listing must not lead out of MAIL/.
  if (!IsSafeMailboxName(m_name)) return IndexFailure();
  m_indexFullPath = FindPredecessorFile(folder, std::filesystem::path("MAIL") / PathFromWide(m_name + u".MIX"));
  m_textFullPath = FindPredecessorFile(folder, std::filesystem::path("MAIL") / PathFromWide(m_name + u".TXT"));
  if (!OldMailFileExists(m_indexFullPath)) {
    if (TextHoldsNothing()) return {};
    return IndexFailure();
  }
  std::optional<Failure> damage;
  // The status bar names what is read ("インデックスファイル"), not the file.
  // An older index asks for its member ID before its records are read
  // (Serialize), so the question comes also when they then cannot be read.
  m_questions = &questions;
  const bool loaded = LoadObjectFromFile(m_indexFullPath.parent_path(), m_indexFullPath.filename(), *this, damage,
                                         StoreResourceText(StoreText::kIndexFile));
  m_questions = nullptr;
  if (!loaded) {
    if (damage) m_reports.push_back(*damage);
    m_records.clear();
    return IndexFailure();
  }
  try {
    if (m_schema < kRecordSchema) {
      ConvertLegacy(questions);
    } else if (!m_records.empty()) {
      // A current index needs no conversion: a text file that cannot be
      // opened is the import's to tell, which then leaves an empty mailbox.
      CXXFile text(kTextBlockSize);
      if (OpenTextFile(text)) DropRecordsPastText(text.GetLength());
    }
  } catch (const CFileException& error) {
    m_reports.push_back(Failure{error.GetFileName(), u" ファイルの読み込みに失敗しました。"});
    m_records.clear();
    return IndexFailure();
  }
  if (m_cancelled || !SequenceAscends()) {
    m_records.clear();
    return IndexFailure();
  }
  return {};
}

void COldMailArticleData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreRecordForm(ar);
    return;
  }
  m_schema = ar.ReadU16();
  m_schemaRead = true;
  // Ends with the reading (also when it fails), inside the loader's own
  // display; the conversion shows it again while it prepares.
  const std::unique_ptr<CProgressionDisplay> preparing = m_schema < kRecordSchema ? BeginLegacyRead() : nullptr;
  m_indexValue = ar.ReadU32();
  if (m_schema < kRecordSchema) {
    (void)ar.ReadU16();
    m_legacy.Serialize(ar);
    return;
  }
  const uint32_t count = ar.ReadU32();
  if (count > ar.BytesLeft() / OLDMAILADDATA::kSize) ar.Fail(CArchiveException::endOfFile);
  m_records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string_view bytes = ar.ReadView(OLDMAILADDATA::kSize);
    OLDMAILADDATA record = OLDMAILADDATA::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
    record.flags &= kSharedOldMailFlags;
    m_records.push_back(record);
  }
  const uint64_t extra = ar.ReadCount(4);
  m_extraValues.reserve(static_cast<size_t>(extra));
  for (uint64_t i = 0; i < extra; ++i) m_extraValues.push_back(ar.ReadU32());
}

void COldMailArticleData::StoreRecordForm(CArchive& ar) const {
  ar.WriteU16(kRecordSchema);
  ar.WriteU32(m_indexValue);
  ar.WriteU32(static_cast<uint32_t>(m_records.size()));
  unsigned char bytes[OLDMAILADDATA::kSize];
  for (const OLDMAILADDATA& record : m_records) {
    record.ToBytes(bytes);
    ar.WriteBytes(bytes, sizeof bytes);
  }
  ar.WriteCount(m_extraValues.size());
  for (const uint32_t value : m_extraValues) ar.WriteU32(value);
}

bool COldMailArticleData::OpenTextFile(CXXFile& file) const {
  return file.Open(m_textFullPath, CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::modeRegularFile);
}

void COldMailArticleData::ReportTextFileError(OldLogQuestions& questions) {
  IndexConversionPaths paths;
  paths.indexPath = WideFromPath(m_indexFullPath);
  paths.folder = WideFromPath(m_indexFullPath.parent_path());
  paths.textPath = WideFromPath(m_textFullPath);
  std::error_code ec;
  const bool exists = std::filesystem::exists(m_textFullPath, ec);
  questions.TextFileUnusable(
      exists ? OldLogQuestions::TextFileProblem::CannotOpen : OldLogQuestions::TextFileProblem::Missing, paths);
  m_cancelled = true;
}

std::vector<Failure> COldMailArticleData::TakeReports() { return std::exchange(m_reports, {}); }

Failure COldMailArticleData::IndexFailure() const { return Failure{{}, m_name + std::u16string(kIndexLost)}; }

// A missing or empty text log, or one of nothing but its head lines: a
// mailbox without articles, which needs no index.
bool COldMailArticleData::TextHoldsNothing() const {
  std::error_code ec;
  if (!std::filesystem::exists(m_textFullPath, ec)) return true;
  if (std::filesystem::is_regular_file(m_textFullPath, ec) && std::filesystem::file_size(m_textFullPath, ec) == 0 &&
      !ec) {
    return true;
  }
  CXXFile text(kTextBlockSize);
  if (!OpenTextFile(text)) return false;
  try {
    std::string line;
    for (size_t i = 0; i < kMaxHeadLines && text.ReadLineWithEnd(line); ++i) {
      if (!IsTextHeadLine(line)) return false;
    }
    return text.GetPosition() >= text.GetLength();
  } catch (const CFileException&) {
    return false;
  }
}

bool COldMailArticleData::SequenceAscends() const {
  uint32_t last = 0;
  for (const OLDMAILADDATA& record : m_records) {
    if (record.sequence <= last) return false;
    last = record.sequence;
  }
  return true;
}

void COldMailArticleData::DropRecordsPastText(uint64_t textLength) {
  const size_t before = m_records.size();
  std::erase_if(m_records, [textLength](const OLDMAILADDATA& record) {
    return uint64_t{record.offset} + record.length > textLength;
  });
  if (m_records.size() == before) return;
  m_recordsPastText = before - m_records.size();
  m_reports.push_back(Failure{m_indexFullPath, u" ファイルの" + Utf8ToUtf16(std::to_string(before - m_records.size())) +
                                                   u"件のアーティクルはテキストファイルの範囲外を指しているため、"
                                                   u"取り込めません。"});
}

uint32_t CountMixRecords(const std::filesystem::path& folder, std::u16string_view name) {
  if (!IsSafeMailboxName(name)) return kUnreadableMixCount;
  const std::filesystem::path path =
      FindPredecessorFile(folder, std::filesystem::path("MAIL") / PathFromWide(std::u16string(name) + u".MIX"));
  CXXFile file(0x1000);
  if (!file.Open(path, CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::modeRegularFile)) {
    return kUnreadableMixCount;
  }
  try {
    unsigned char head[14];
    const uint32_t got = file.Read(head, sizeof head);
    if (got < 2) return kUnreadableMixCount;
    if (PredecessorU16(head) < COldMailArticleData::kRecordSchema) {
      return got < 14 ? kUnreadableMixCount : PredecessorU32(head + 10);
    }
    return got < 10 ? kUnreadableMixCount : PredecessorU32(head + 6);
  } catch (const CFileException&) {
    return kUnreadableMixCount;
  }
}

}  // namespace taruvo
