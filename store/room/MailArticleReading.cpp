// Reading one stored mail: where its mail begins, its account and raw
// header, the notice of a message/partial piece, its title text, and the
// decoder that shows it; also the thread parent and the rooms an article
// can move to.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "codec/decode/CMailTextDecoder.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/NumberText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/TextMeasurer.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/services/MailDisplaySettings.h"

namespace taruvo {

namespace {

// Request bits of the display operations that call the address display.
constexpr uint32_t kArticleInfoRequest = 0x100000;
constexpr uint32_t kTitleTextRequest = 0x184001;
// The widest name and address of a title text, in character cells.
constexpr int32_t kTitleTextCells = 1024;

// The room's text log opened for one call when the caller has none.
class LogForCall {
 public:
  // A log handed in is used as it stands. Otherwise m_own is opened, and when that fails m_log
  // stays null, so callers test get() before they read.
  LogForCall(const CTArticleData& store, CXXFile* log) : m_log(log) {
    if (m_log == nullptr && store.OpenTextForRead(m_own)) m_log = &m_own;
  }
  CXXFile* get() const { return m_log; }

 private:
  CXXFile m_own{CTArticleData::kTextBlockSize};
  // May point at m_own inside this same object, so what get() returns must not be used after the
  // object is gone.
  CXXFile* m_log;
};

// The header lines after the internal lines, up to the article's end as far
// as the log holds it.
void ReadMailHeader(MAILADDATA& record, CXXFile& log, HeaderLines& lines) {
  lines.clear();
  // StoredLength may be less than record.length when the log ends early, which keeps the header
  // read from running past the bytes that exist. When the mail would begin at or after this end,
  // lines stays empty.
  const uint64_t end = record.textOffset + CTArticleData::StoredLength(record, log);
  if (CMailArticleData::SeekToMail(log, record) < end) ReadHeaderBlock(log, end, lines);
}

}  // namespace

// Returns just the account from the internal lines. The log's position is put back afterwards, so
// a caller in the middle of reading can go on where it was.
std::u16string CMailArticleData::ReadArticleHeader(MAILADDATA& record, CXXFile& log) {
  const uint64_t position = log.GetPosition();
  INTERNAL_HEADER header;
  (void)ReadInternalHead(log, record, header);
  log.Seek(static_cast<int64_t>(position), SeekOrigin::Begin);
  return header.account;
}

// Gives the mail's range with start counted from record.textOffset, not from the log's beginning.
// The result is false when the log holds fewer bytes than the record claims; start and length are
// filled in even then, cut to what is there. Example: textOffset 1000, length 500 and mail at 1080
// give start 80, length 420; a title line of 30 bytes with its line end makes that 110 and 390.
bool CMailArticleData::GetBodyRange(MAILADDATA& record, CXXFile& log, uint32_t& start, uint32_t& length) {
  start = 0;
  length = StoredLength(record, log);
  const bool whole = length == record.length;
  const uint64_t end = record.textOffset + length;
  const uint64_t mail = SeekToMail(log, record);
  // No mail after the internal lines: the range stays the whole stored article, and the unsigned
  // subtraction below cannot wrap.
  if (mail >= end) return whole;
  start = static_cast<uint32_t>(mail - record.textOffset);
  length -= start;
  // A MIME mail keeps its header in the range; the title line is a matter of the other kinds
  // alone.
  if ((record.kind & MailKind::kMime) != 0) return whole;
  // The predecessor program's mail begins with a title line, unless its
  // form has none; a listing entry's only line is its text, not a title.
  std::string line;
  if ((record.kind & MailKind::kNoTitleForms) != 0 || !log.ReadLineWithEnd(line)) return whole;
  const bool onlyLine = line.size() == length;
  // A line longer than the range has run past the article's end, and subtracting it would wrap
  // length. A sole line is kept when the content has not been received, because skipping it would
  // leave nothing to show.
  if (line.size() <= length && !(onlyLine && (record.flags & MailFlag::kContent) == 0)) {
    start += static_cast<uint32_t>(line.size());
    length -= static_cast<uint32_t>(line.size());
  }
  return whole;
}

// For a mail that is not MIME the result is false, with message set and lines empty. True does not
// promise any lines: an article that ends before its mail gives none.
bool CMailArticleData::GetDisplayText(MAILADDATA& record, CXXFile& log, std::vector<std::string>& lines,
                                      std::u16string& message) {
  lines.clear();
  if ((record.kind & MailKind::kMime) == 0) {
    message = kPcCommHeaderText;
    return false;
  }
  ReadMailHeader(record, log, lines);
  return true;
}

std::u16string CMailArticleData::GetPlaceholderText(MAILADDATA& record, CXXFile& log) {
  if ((record.kind & MailKind::kPartial) == 0) return {};
  HeaderLines lines;
  ReadMailHeader(record, log, lines);
  CMailHeaderInfo header;
  header.Parse(lines, HeaderFieldMask::kContentType, -1);
  std::u16string number;
  std::u16string total;
  if (header.isPartial != 0) {
    number = DecimalText(static_cast<uint32_t>(header.partialNumber));
    // A piece need not state how many there are: piece 2 with total 0 reads 2/?.
    total = header.partialTotal == 0 ? u"?" : DecimalText(static_cast<uint32_t>(header.partialTotal));
  }
  const std::u16string_view state = (record.flags & MailFlag::kContent) != 0 ? u"内容受信済" : u"内容未受信";
  return u"《分割して送られたメールの断片です(" + number + u"/" + total + u"、" + std::u16string(state) +
         u")》\r\n《このメールの内容は、すべての断片の内容を受信したあと、別のアーティクルとして表示されます。》\r\n";
}

std::u16string CMailArticleData::GetTitleText(MAILADDATA& record, CXXFile* log) {
  if ((record.kind & MailKind::kMime) == 0) return {};
  LogForCall opened(*this, log);
  if (opened.get() == nullptr) return {};
  CTArticleInfo info;
  (void)GetAddressDisplayInfo(AddressMode::Sender, record, kTitleTextRequest, info, opened.get());
  const std::u16string name = std::u16string(LeftByCells(info[CTArticleInfo::kOtherName], kTitleTextCells));
  const std::u16string address = std::u16string(LeftByCells(info[CTArticleInfo::kOtherAddress], kTitleTextCells));
  std::u16string text = info[CTArticleInfo::kDateTime] + u" " + name;
  // The date is already followed by a space, so an empty name adds no second one before the
  // address.
  if (!name.empty()) text += u' ';
  text += address + u"\r\n" + info[CTArticleInfo::kTitle] + u"\r\n";
  return text;
}

// Leaves decoder null only when CreateDecoder has none for the record. Otherwise it is set, and a
// notice may stand in its display block in place of the mail's text.
void CMailArticleData::GetArticleInfo(MAILADDATA& record, std::unique_ptr<CMailTextDecoder>& decoder,
                                      bool fullText, CXXFile* log, bool quoteHeaders) {
  decoder.reset();
  LogForCall opened(*this, log);
  CTArticleInfo info;
  (void)GetAddressDisplayInfo(AddressMode::Sender, record, kArticleInfoRequest, info, opened.get());
  decoder = CreateDecoder(record);
  if (decoder == nullptr) return;
  const MailDisplaySettings& settings = CurrentMailDisplaySettings();
  // Needs the sender found above, and comes before the decoding so that a squelched mail is never
  // decoded.
  if (IsSquelched(info[CTArticleInfo::kOtherAddress], settings.squelch)) {
    decoder->AppendToDisplay(kSquelchedText);
    return;
  }
  CXXFile* text = opened.get();
  if (text == nullptr) return;
  CXXFile cacheFile(kTextBlockSize);
  CXXFile* cache = nullptr;
  // Without a cache offset, or when the cache file does not open, cache stays null and the decoder
  // is called without one.
  if (record.cacheOffset != kNoCacheOffset && OpenUnicodeCacheForRead(cacheFile)) cache = &cacheFile;
  uint32_t start = 0;
  uint32_t length = 0;
  // An article the log holds only in part gets a notice rather than a decoding of the cut text.
  if (!GetBodyRange(record, *text, start, length)) {
    decoder->AppendToDisplay(kArticlePastLogEnd);
    return;
  }
  const bool headerOnly = (record.flags & MailFlag::kContent) == 0;
  const bool skipEmbedded = (record.kind & MailKind::kNoEmbeddedBlock) != 0;
  if (!decoder->Decode(*text, record.textOffset, start, length, headerOnly, skipEmbedded, cache, record.cacheOffset,
                       true, record.key)) {
    return;
  }
  // Remembered in the record so that the next display passes skipEmbedded. Asked only when this
  // decoding was not itself told to skip.
  if (!skipEmbedded && decoder->HasNoEmbeddedFiles()) record.kind |= MailKind::kNoEmbeddedBlock;
  // fullText takes precedence: quoteHeaders has no effect when both are set.
  if (fullText) {
    decoder->WriteFullText(*text, record.textOffset, settings.displayDecodeFlags, cache, record.cacheOffset);
  } else if (quoteHeaders) {
    decoder->WriteDisplayText(*text, record.textOffset, 0, settings.quoteHeaderMode, settings.quoteHeaderFields,
                              cache, record.cacheOffset);
  } else {
    decoder->WriteDisplayText(*text, record.textOffset, settings.displayDecodeFlags, settings.headerMode,
                              settings.headerFields, cache, record.cacheOffset);
  }
  decoder->DisplayBlock().AppendString(GetPlaceholderText(record, *text));
}

// False means there was no decoder. A squelched or cut article still gives true, with its notice
// as the text.
bool CMailArticleData::ShownTextOf(MAILADDATA& record, CXXFile& log, bool quoteHeaders, std::u16string& text) {
  text.clear();
  std::unique_ptr<CMailTextDecoder> decoder;
  GetArticleInfo(record, decoder, false, &log, quoteHeaders);
  if (decoder == nullptr) return false;
  // A part that could not be decoded is missing from the text: told.
  for (Failure& failure : decoder->TakeFailures()) KeepReport(StoreReport{std::move(failure)});
  // Only a window lays text out: the shown characters are enough here.
  text = decoder->DisplayBlock().ShownText();
  return true;
}

bool CMailArticleData::GetArticleDisplayText(MAILADDATA& record, CXXFile& log, std::u16string& text) {
  return ShownTextOf(record, log, false, text);
}

bool CMailArticleData::GetQuoteText(MAILADDATA& record, CXXFile& log, std::u16string& text) {
  return ShownTextOf(record, log, true, text);
}

MAILADDATA* CMailArticleData::GetParentRecord(const MAILADDATA* record) {
  const size_t n = m_index.records.size();
  // parentIndex runs parallel to records, one entry for each; when the sizes differ its entries
  // cannot be trusted to match, so no parent is given.
  if (!Threading() || m_index.parentIndex.size() != n || record == nullptr || n == 0) return nullptr;
  // Compared as addresses: a record of another store is simply not found.
  const auto first = reinterpret_cast<uintptr_t>(m_index.records.data());
  const auto at = reinterpret_cast<uintptr_t>(record);
  // The first test keeps the unsigned difference from wrapping, the second turns away a pointer
  // into the middle of a record. A record three sizes past the first is index 3.
  if (at < first || (at - first) % sizeof(MAILADDATA) != 0 || (at - first) / sizeof(MAILADDATA) >= n) return nullptr;
  const int32_t parent = m_index.parentIndex[(at - first) / sizeof(MAILADDATA)];
  if (parent < 0 || static_cast<size_t>(parent) >= n) return nullptr;
  // Points into the records vector, so it lasts only until that vector is reallocated or replaced.
  return &m_index.records[static_cast<size_t>(parent)];
}

uint32_t CMailArticleData::GetRecordKindFlags(const MAILADDATA& record) {
  return (record.kind & MailKind::kSent) != 0 ? 0x10000000u : 0u;
}

// Lists the rooms in tree order without temporary ones and this room itself. With no registry
// installed the list is empty and the result still true.
bool CMailArticleData::ListMoveTargets(const MailboxTree& tree, std::vector<CRoomInfo*>& rooms) const {
  rooms.clear();
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry == nullptr) return true;
  std::vector<CRoomInfo*> listed;
  registry->ListRoomsInTreeOrder(tree, listed);
  rooms.reserve(listed.size());
  for (CRoomInfo* room : listed) {
    if (room != nullptr && room->temporary == 0 && room->id != RoomId()) rooms.push_back(room);
  }
  return true;
}

}  // namespace taruvo
