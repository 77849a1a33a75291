// The MIME decoder's walk of a stored mail into its part list, the
// attachment list and the small queries on it.
#include "codec/decode/CSuperMailDecoder.h"

#include <algorithm>
#include <cassert>

#include "codec/header/AttachmentNames.h"
#include "codec/charset/CharsetNames.h"
#include "codec/region/FileRegion.h"
#include "codec/region/RegionSearch.h"
#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

// Handed to SearchRegion with the delimiter. The callback judges the rest of a delimiter line only
// from the bytes it receives, and if they hold no line end, all of them count as that line's tail.
constexpr size_t kDelimiterLookAhead = 1024;
// Room made at once for a part's header lines: a mail's own header has
// about a dozen, a part's two or three.
constexpr size_t kUsualHeaderLines = 16;

// A missing header field counts as a match, so a part without Content-Type passes for text/plain,
// which is the MIME default.
bool IsEmptyOr(std::string_view value, std::string_view expected) {
  return value.empty() || EqualsNoCase(value, expected);
}

// A hit of "\r\n--boundary": its line start and whether it closes.
struct BoundaryHit {
  // Relative to the base offset, and pointing at the first "-" of the line, past the CR LF that
  // the search pattern includes.
  uint64_t position;
  bool closing;
};

}  // namespace

CSuperMailDecoder::~CSuperMailDecoder() = default;

void CSuperMailDecoder::Clear() {
  m_mail = std::make_shared<const DecodedMail>();
  m_capped = false;
}

// A null result is replaced by an empty one, because the query methods dereference m_mail without
// checking it.
void CSuperMailDecoder::Adopt(std::shared_ptr<const DecodedMail> mail) {
  m_mail = mail != nullptr ? std::move(mail) : std::make_shared<const DecodedMail>();
  m_capped = false;
}

void CSuperMailDecoder::Report(const std::filesystem::path& path, std::u16string_view text) {
  m_failures.push_back(Failure{path, std::u16string(text)});
}

// Unlike the plain text test below, type and subtype must be stated here: an absent type never
// makes a part HTML.
bool CSuperMailDecoder::IsInlineHtmlHeader(const CMailHeaderInfo& header) {
  return EqualsNoCase(header.contentType, "text") && EqualsNoCase(header.contentSubtype, "html") &&
         IsEmptyOr(header.disposition, "inline") && header.fileName.empty();
}

// A file name alone disqualifies the part: text/plain with the name "a.txt" becomes kPartLeaf and
// so enters the attachment list.
bool CSuperMailDecoder::IsInlinePlainTextHeader(const CMailHeaderInfo& header) {
  return IsEmptyOr(header.contentType, "text") && IsEmptyOr(header.contentSubtype, "plain") &&
         IsEmptyOr(header.disposition, "inline") && header.fileName.empty();
}

bool CSuperMailDecoder::Decode(const DecodeRequest& request) {
  // A new result: one handed out before stays as it was for whoever holds it.
  const auto mail = std::make_shared<DecodedMail>();
  // m_mail and m_building refer to the same object during the walk: readers get the const view,
  // while the building methods write through m_building.
  m_mail = mail;
  m_capped = false;
  const uint64_t mailStart = request.mailStart;
  const uint64_t mailLength = request.mailLength;
  const auto start = [&] {
    *mail = DecodedMail{};
    mail->headerOnly = request.headerOnly;
    mail->mailStart = mailStart;
    mail->mailEnd = mailStart + mailLength;
  };
  start();
  // Checked after start() so that the refused mail leaves an empty part list and not the previous
  // mail's parts.
  if (mailLength > kMaxMailLength) return false;
  const SourceScope source(*this, request.text, request.base);
  const BuildingScope building(*this, *mail);
  CXXFile* const cache = request.cache;
  if (cache == nullptr || !cache->IsOpen() ||
      !LoadFromCache(*cache, request.cacheOffset, request.key.has_value(), request.key.value_or(0), mailLength)) {
    // A load that failed halfway may have left something in the result, so it is reset before the
    // mail itself is walked.
    start();
    auto root = std::make_unique<CSMDPartInfo>();
    root->start = mailStart;
    root->length = mailLength;
    ParseMimeStructure(std::move(root), 0);
    if (m_capped && !mail->parts.empty()) {
      // Whatever the list could not hold stays readable in its last part.
      CSMDPartInfo& last = *mail->parts.back();
      // With the last part starting at 5000 and the mail ending at 90000, the length becomes
      // 85000. The max keeps the unsigned subtraction from wrapping.
      last.length = std::max(last.start, mail->mailEnd) - last.start;
    }
    // Scanning comes before the flags, which depend on the kinds of neighbouring parts, and before
    // the attachment list, which stores indexes into the part list. Splitting a part later would
    // make both stale.
    if (!request.skipEmbeddedScan) ScanEmbeddedBlocks();
    SetFinalLineBreakFlags();
  }
  BuildAttachmentList();
  return true;
}

// A part that arrives when the list is full is dropped, and m_capped tells Decode to stretch the
// last listed part over what was lost.
void CSuperMailDecoder::AppendPart(std::unique_ptr<CSMDPartInfo> part) {
  if (Capped()) {
    m_capped = true;
    return;
  }
  m_building->parts.push_back(std::move(part));
}

CSuperMailDecoder::PartHeader CSuperMailDecoder::ReadPartHeaderLines(CXXFile& text, uint64_t base,
                                                                     const CSMDPartInfo& part) {
  const SourceScope source(*this, text, base);
  return ReadPartHeaderLines(part);
}

// Reads lines from the part's start up to the first empty one, which ends the header. The results
// are offsets relative to m_base, although the line reader works with absolute positions.
CSuperMailDecoder::PartHeader CSuperMailDecoder::ReadPartHeaderLines(const CSMDPartInfo& part) {
  PartHeader header;
  // Stands when no empty line is found: the whole region is then header and the body is empty.
  header.bodyStart = part.End();
  header.lines.reserve(kUsualHeaderLines);  // one allocation, not one per doubling
  FileRegionLines lines(*m_text, Absolute(part.start), Absolute(part.End()));
  std::string line;
  uint64_t kept = 0;
  bool first = true;
  while (lines.Next(line)) {
    if (line.empty() && lines.HadLineEnd()) {
      header.bodyStart = lines.Position() - m_base;
      break;
    }
    // A child region starts on its delimiter line, which must not reach the header parser as a
    // field.
    if (first && !line.empty() && line[0] == '-') {
      header.delimiterLine = line;
      header.hasDelimiterLine = true;
    } else if (kept < kMaxHeaderBytes) {
      // The two extra bytes stand for the line break. The limit is tested before adding, so the
      // line that crosses it is still kept whole. Later lines are dropped, but reading goes on
      // because the body start must still be found.
      kept += line.size() + 2;
      header.lines.push_back(line);
    }
    first = false;
  }
  return header;
}

// Appends the part itself before its children, so the list is in the order of the stored text.
// Each child goes through this same method one level deeper.
void CSuperMailDecoder::ParseMimeStructure(std::unique_ptr<CSMDPartInfo> part, int32_t level) {
  if (Capped()) {
    m_capped = true;
    return;
  }
  PartHeader header = ReadPartHeaderLines(*part);
  const uint32_t mask = HeaderFieldMask::kTransferAndDisposition | (level == 0 ? HeaderFieldMask::kMessageId : 0);
  part->header.Parse(header.lines, mask, part->codePage);
  part->bodyStart = header.bodyStart;
  part->level = level;
  // A charset that is missing or unknown leaves the code page inherited from the enclosing part,
  // which is also what the children receive.
  if (!part->header.charset.empty() && FindCharsetEntry(part->header.charset) != nullptr) {
    part->codePage = CharsetNameToCodePage(part->header.charset);
  }
  const bool multipart = EqualsNoCase(part->header.contentType, "multipart");
  // Any multipart but mixed counts, split or not: the window's HTML choice
  // follows what the mail declares.
  if (multipart && !EqualsNoCase(part->header.contentSubtype, "mixed")) m_building->nonMixed = true;
  if (!multipart || level >= kMaxNesting || part->header.boundary.empty()) {
    // An empty boundary would make every line beginning "--" a delimiter.
    if (EqualsNoCase(part->header.contentType, "message") && EqualsNoCase(part->header.contentSubtype, "partial")) {
      part->kind = kPartContainer;
    } else if (multipart) {
      // The depth limit yields a leaf, which the attachment list includes, whereas a shallower
      // multipart without a boundary stays a container and is not listed.
      part->kind = level >= kMaxNesting ? kPartLeaf : kPartContainer;
    } else {
      part->kind = IsInlinePlainTextHeader(part->header) ? kPartInlineText : kPartLeaf;
    }
    AppendPart(std::move(part));
    return;
  }
  // The leading CR LF restricts matches to the beginning of a line.
  const std::string delimiter = "\r\n--" + part->header.boundary;
  std::vector<BoundaryHit> hits;
  // Starts two bytes early so that the CR LF of the empty line can serve as the delimiter's own.
  // With a body at 200 the search begins at 198, and a delimiter on the first body line is found.
  const uint64_t searchStart = std::max(part->start, part->bodyStart >= 2 ? part->bodyStart - 2 : 0);
  const uint64_t end = part->End();
  SearchRegion(*m_text, Absolute(searchStart), end - std::min(end, searchStart), delimiter, kDelimiterLookAhead,
               [&](uint64_t position, std::string_view from) {
                 std::string_view rest = from.substr(delimiter.size());
                 const bool closing = rest.substr(0, 2) == "--";
                 if (closing) rest.remove_prefix(2);
                 const size_t lineEnd = rest.find_first_of("\r\n");
                 const std::string_view tail = rest.substr(0, lineEnd);
                 // Only blanks may follow the boundary. With boundary "ab", the line "--abc"
                 // leaves "c" as its tail and is ordinary text, perhaps a nested multipart's
                 // delimiter.
                 const bool blank = tail.find_first_not_of(" \t") == std::string_view::npos;
                 if (!blank) return !closing;
                 // With base 1000, a match at absolute 1198 is stored as 200.
                 hits.push_back({position - m_base + 2, closing});
                 // Beyond what the list can hold the last child runs on to the end.
                 return !closing && hits.size() <= kMaxParts;
               });
  // No delimiter was found, so the container keeps its full length and the undivided body stays
  // with it.
  if (hits.empty()) {
    part->kind = kPartContainer;
    AppendPart(std::move(part));
    return;
  }
  // The container shrinks to its header and preamble; the bytes from the first delimiter on belong
  // to the children.
  part->length = hits.front().position - part->start;
  part->kind = kPartContainer;
  // Copied now because the part is moved away below, while an epilogue still needs its header and
  // code page.
  const CMailHeaderInfo containerHeader = part->header;
  const int32_t codePage = part->codePage;
  AppendPart(std::move(part));
  for (size_t i = 0; i < hits.size() && !Capped(); ++i) {
    auto child = std::make_unique<CSMDPartInfo>();
    child->start = hits[i].position;
    child->codePage = codePage;
    if (hits[i].closing) {
      // The epilogue takes everything from the closing line to the container's original end, which
      // was saved before the length was cut.
      child->length = end - child->start;
      child->kind = kPartEpilogue;
      child->level = level;
      child->header = containerHeader;
      child->bodyStart = child->start;
      AppendPart(std::move(child));
      break;
    }
    // With delimiters at 200 and 500 and an end of 900, the first child is 300 bytes long and the
    // second 400. A multipart that is never closed thus gives its last child the remainder.
    child->length = (i + 1 < hits.size() ? hits[i + 1].position : end) - child->start;
    ParseMimeStructure(std::move(child), level + 1);
  }
  // The loop also stops on a full list without AppendPart having refused anything, so the flag has
  // to be set here too.
  if (Capped()) m_capped = true;
}

void CSuperMailDecoder::SetFinalLineBreakFlags() {
  for (auto& part : m_building->parts) part->keepsFinalLineBreak = 0;
  for (size_t i = 0; i + 1 < m_building->parts.size(); ++i) {
    if (m_building->parts[i + 1]->kind >= kPartUuencode) {
      m_building->parts[i + 1]->keepsFinalLineBreak = 1;
    } else {
      m_building->parts[i]->keepsFinalLineBreak = 0;
    }
  }
  // Nothing follows the last part, so its closing line break cannot belong to a delimiter.
  if (!m_building->parts.empty()) m_building->parts.back()->keepsFinalLineBreak = 1;
}

// Fills two lists in step: entry n of attachments describes the part whose position is entry n of
// attachmentIndex. Both must grow together.
void CSuperMailDecoder::BuildAttachmentList() {
  for (size_t i = 0; i < m_building->parts.size(); ++i) {
    const CSMDPartInfo& part = *m_building->parts[i];
    if (part.kind != kPartLeaf && part.kind != kPartUuencode && part.kind != kPartBinHex) continue;
    const CMailHeaderInfo& header = part.header;
    AFI info;
    info.name = SanitizeFileName(header.fileName);
    info.extension = DefaultExtensionForType(header.contentType, header.contentSubtype);
    info.mailFlag = EqualsNoCase(header.contentType, "message") && EqualsNoCase(header.contentSubtype, "rfc822");
    // Set only for plain or undeclared text, whereas info.charset below repeats the header's value
    // for every type.
    if (IsEmptyOr(header.contentType, "text") && IsEmptyOr(header.contentSubtype, "plain")) {
      info.textCharset = AsciiLowered(header.charset);
    }
    info.type = header.contentType;
    info.subtype = header.contentSubtype;
    info.charset = header.charset;
    m_building->attachments.push_back(std::move(info));
    m_building->attachmentIndex.push_back(static_cast<uint32_t>(i));
  }
}

// A header-only result reports zero even though its attachment list may hold entries; the name and
// info queries do not make this distinction.
uint32_t CSuperMailDecoder::GetAttachmentCount() const {
  return m_mail->headerOnly ? 0 : static_cast<uint32_t>(m_mail->attachments.size());
}

// An index out of range stops a debug build at the assert; with asserts disabled it yields an
// empty name.
std::u16string CSuperMailDecoder::GetAttachmentName(uint32_t index) const {
  assert(index < m_mail->attachments.size());
  return index < m_mail->attachments.size() ? m_mail->attachments[index].name : std::u16string();
}

void CSuperMailDecoder::GetAttachmentInfo(uint32_t index, AFI& info) const {
  assert(index < m_mail->attachments.size());
  info = index < m_mail->attachments.size() ? m_mail->attachments[index] : AFI{};
}

bool CSuperMailDecoder::HasNoEmbeddedFiles() const { return m_mail->HasNoEmbeddedFiles(); }

uint32_t CSuperMailDecoder::GetHtmlFlags() const { return m_mail->GetHtmlFlags(); }

bool CSuperMailDecoder::HasNonTextParts() const { return m_mail->HasNonTextParts(); }

// The first match wins: the part's kind, then an application type that names an encoding, then the
// transfer encoding.
TransferDecoding CSuperMailDecoder::SelectTransferDecoding(const CSMDPartInfo& part) const {
  // An embedded block carries a copy of the containing part's header, whose transfer encoding
  // describes that part and not the block, so the kind decides first.
  if (part.kind == kPartBinHex) return TransferDecoding::BinHex;
  if (part.kind == kPartUuencode) return TransferDecoding::Uuencode;
  const CMailHeaderInfo& h = part.header;
  if (EqualsNoCase(h.contentType, "application")) {
    if (EqualsNoCase(h.contentSubtype, "mac-binhex40")) return TransferDecoding::BinHex;
    // The prefix test accepts both "x-uue" and "x-uuencode".
    if (StartsWithNoCase(h.contentSubtype, "x-uue")) return TransferDecoding::Uuencode;
  }
  const std::string_view encoding = h.transferEncoding;
  if (EqualsNoCase(encoding, "base64") || EqualsNoCase(encoding, "base-64")) return TransferDecoding::Base64;
  if (EqualsNoCase(encoding, "quoted-printable")) return TransferDecoding::QuotedPrintable;
  for (std::string_view none : {"7-bit", "7bit", "8-bit", "8bit", "binary"}) {
    if (EqualsNoCase(encoding, none)) return TransferDecoding::None;
  }
  if (StartsWithNoCase(encoding, "x-uue")) return TransferDecoding::Uuencode;
  if (EqualsNoCase(encoding, "mac-binhex40")) return TransferDecoding::BinHex;
  // An absent encoding matches no name above and also ends here, as Unknown and not as None.
  return TransferDecoding::Unknown;
}

}  // namespace taruvo
