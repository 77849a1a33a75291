// Converting an index of the predecessor's older schemas: the mailbox's
// member number, the 24-byte records widened, and each article's date read
// from the first lines of its text.
#include <span>
#include <string>

#include "foundation/CProgressionDisplay.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/MemberIds.h"
#include "migrate/OldMailDates.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kConverting = u"旧版のインデックスルファイルを新形式に変換中";
constexpr size_t kDateLines = 4;

// The length of the line at offset, its line end included, however long.
uint32_t LineLengthAt(CXXFile& text, uint64_t offset) {
  text.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
  uint64_t length = 0;
  std::string piece;
  while (text.ReadLineWithEnd(piece)) {
    length += piece.size();
    if (!piece.empty() && piece.back() == '\n') break;
  }
  return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

// The first lines of the article at offset, without their line ends.
std::vector<std::string> FirstLinesAt(CXXFile& text, uint64_t offset) {
  std::vector<std::string> lines;
  text.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
  std::string line;
  while (lines.size() < kDateLines && text.ReadLine(line)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

uint32_t COldMailArticleData::LegacyMemberNumber(OldLogQuestions& questions) const {
  std::u16string id = m_name;
  if (!(id.size() == 8 && IsMemberIdText(Utf16ToCp932(id)))) {
    if (std::optional<std::u16string> answer = questions.AskMemberId(m_name, m_candidates)) id = std::move(*answer);
  }
  // A text that is no id gives a negative number, which reads as unknown.
  return static_cast<uint32_t>(IdTextToMemberNumber(Utf16ToCp932(id)));
}

std::unique_ptr<CProgressionDisplay> COldMailArticleData::PreparingDisplay() const {
  const std::u16string label = std::u16string(kConverting) + u" " + m_name;
  return std::make_unique<CProgressionDisplay>(label + u"(準備中)", -1, 1, true);
}

std::unique_ptr<CProgressionDisplay> COldMailArticleData::BeginLegacyRead() {
  // Asked once, however often the index is read.
  if (m_questions != nullptr && !m_memberAsked) {
    m_legacyMemberNumber = LegacyMemberNumber(*m_questions);
    m_memberAsked = true;
  }
  return PreparingDisplay();
}

void COldMailArticleData::ConvertLegacy(OldLogQuestions& questions) {
  const uint32_t memberNumber = m_legacyMemberNumber;
  std::unique_ptr<CProgressionDisplay> preparing = PreparingDisplay();
  if (m_legacy.GetCount() == 0) return;
  CXXFile text(kTextBlockSize);
  if (!OpenTextFile(text)) {
    ReportTextFileError(questions);
    return;
  }
  if (m_schema < 3) m_legacy.Widen();
  if (m_schema == 1) m_legacy.BlankIdTexts();
  const uint64_t textLength = text.GetLength();
  if (m_schema < 4) {
    // Those schemas kept no length for an article received as a title only.
    for (uint32_t i = 0; i < m_legacy.GetCount(); ++i) {
      const MIdxRecord record = m_legacy.Record(i);
      if ((record.flags & kOldMailHasText) == 0 && record.offset < textLength) {
        m_legacy.SetLength(i, LineLengthAt(text, record.offset));
      }
    }
  }
  preparing.reset();
  WidenRecords(text, memberNumber);
  FillMissingYears(m_records);
  DropRecordsPastText(textLength);
}

void COldMailArticleData::WidenRecords(CXXFile& text, uint32_t memberNumber) {
  const std::u16string label = std::u16string(kConverting) + u" " + m_name;
  const uint32_t count = m_legacy.GetCount();
  CProgressionDisplay progress(label, count, 1, true);
  const uint64_t textLength = text.GetLength();
  m_records.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    progress.SetPos(i);
    const MIdxRecord old = m_legacy.Record(i);
    OLDMAILADDATA& record = m_records[i];
    record.sequence = i + 1;
    record.arrival = old.arrival;
    record.offset = old.offset;
    record.length = old.length;
    record.flags = old.flags & kSharedOldMailFlags;
    record.kind = old.kind;
    record.memberNumber = memberNumber;
    std::copy(std::begin(old.idText), std::end(old.idText), record.idText);
    const PackedDateTime previous = i == 0 ? kNoOldMailDate : m_records[i - 1].date;
    std::optional<PackedDateTime> date;
    if (old.offset < textLength) {
      const std::vector<std::string> lines = FirstLinesAt(text, old.offset);
      bool sendBook = false;
      date = ReadArticleDate(lines, record.length, record.flags, record.kind, kNoOldMailDate, sendBook);
      if (sendBook) record.kind |= OldMailKind::kSendBook;
    }
    record.date = date.value_or(previous);
  }
  m_legacy.RemoveAll();
}

}  // namespace taruvo
