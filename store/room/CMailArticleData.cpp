// The mail store's index, status line and small operations.
#include "store/room/CMailArticleData.h"

#include <algorithm>
#include <atomic>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/digests/Crc32.h"
#include "foundation/files/CXXFile.h"
#include "platform/archive/CArchive.h"
#include "platform/services/ProcessService.h"
#include "store/files/StatusLine.h"

namespace taruvo {

// Moves the record index to and from its archive, turns records into status lines and back, and
// finds where a mail begins in the text log. The two log readers share the internal header length
// cached in the record: whichever runs first fills it, and zero means not yet known. The
// comparisons at the end give the display order and the duplicate keys their ordering.
TARUVO_IMPLEMENT_SERIAL(CMailArticleData, CTArticleData, 1)

static_assert(CMailArticleData::kRecordSize == 66);

void CMailArticleData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreIndex(ar, m_index, Threading());
    return;
  }
  // The index is replaced only once LoadIndex has returned, so an exception from it leaves the
  // previous one in place.
  m_index = LoadIndex(ar, Threading());
  // Threads are extracted by the threading code; until then the records
  // carry the work flag and the index is written back with its new block.
  if (m_index.threadsToBuild) SetChanged();
}

void CMailArticleData::EncodeStatusLine(char* out, MAILADDATA& record) {
  EncodeMailStatusLine(out, record);
  // Cleared after encoding, so the encoder still sees the flag; from here on the record no longer
  // counts as changed.
  record.flags &= ~MailFlag::kChanged;
}

bool CMailArticleData::DecodeStatusLine(MAILADDATA& record, std::string_view line) {
  return DecodeMailStatusLine(record, line);
}

bool CMailArticleData::IsMimeArticle(const MAILADDATA& record) {
  return (record.kind & MailKind::kMime) != 0 && (record.kind & MailKind::kPartial) == 0;
}

std::unique_ptr<CMailTextDecoder> CMailArticleData::CreateDecoder(const MAILADDATA& record) {
  if ((record.kind & MailKind::kMime) != 0) return std::make_unique<CSuperMailDecoder>();
  return CurrentOldMailDecoderSource().MakeDecoder(record);
}

uint64_t CMailArticleData::SeekToMail(CXXFile& log, MAILADDATA& record) {
  if (record.internalHeaderLength != 0) {
    const uint64_t mail = record.textOffset + record.internalHeaderLength;
    log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
    return mail;
  }
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  INTERNAL_HEADER header;
  ReadInternalHeaderLines(log, record.textOffset + record.length, header);
  const uint64_t mail = log.GetPosition();
  const uint64_t length = mail - record.textOffset;
  // A longer internal header is read again each time rather than cached wrong.
  if (length < 65536) record.internalHeaderLength = static_cast<uint16_t>(length);
  return mail;
}

uint64_t CMailArticleData::ReadInternalHead(CXXFile& log, MAILADDATA& record, INTERNAL_HEADER& header) {
  // Unlike in SeekToMail, the lines are read even when the length is known, because the caller
  // wants their contents.
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  ReadInternalHeaderLines(log, record.textOffset + record.length, header);
  if (record.internalHeaderLength != 0) return record.textOffset + record.internalHeaderLength;
  const uint64_t mail = log.GetPosition();
  const uint64_t length = mail - record.textOffset;
  // The field holds 16 bits: a length of 70,000 would be cut to 4,464 and point into the header.
  if (length < 65536) record.internalHeaderLength = static_cast<uint16_t>(length);
  return mail;
}

namespace {

template <typename T>
int Compare(T a, T b) {
  // Compares instead of subtracting, since unsigned 1 - 2 would wrap to 4294967295.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareRecordOrder(const MAILADDATA& a, const MAILADDATA& b) {
  if (const int c = Compare<int64_t>(a.timestamp2, b.timestamp2); c != 0) return c;
  if (const int c = Compare<uint32_t>(a.number, b.number); c != 0) return c;
  if (const int c = Compare<int>(a.kind & 0x4, b.kind & 0x4); c != 0) return c;
  // The id settles the last tie, so only records with equal ids compare as 0.
  return Compare<uint32_t>(a.id, b.id);
}

int CompareDetectKeys(const DetectKey& a, const DetectKey& b) {
  if (const int c = Compare(a.first, b.first); c != 0) return c;
  if (const int c = Compare(a.second, b.second); c != 0) return c;
  // Compared as signed, so -1 comes before 0.
  return Compare(a.third, b.third);
}

uint32_t Crc32OfStringA(std::string_view bytes) { return Crc32(bytes.data(), bytes.size()); }

// The pointers lead into the record array itself, so they must not be kept across a load or
// SetRecordCount.
std::vector<MAILADDATA*> CMailArticleData::SelectedRecords() {
  std::vector<MAILADDATA*> selected;
  for (MAILADDATA& record : m_index.records) {
    if ((record.flags & MailFlag::kSelected) != 0) selected.push_back(&record);
  }
  return selected;
}

}  // namespace taruvo
