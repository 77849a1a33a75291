// The MIME decoder's side of the Unicode cache: the part entries and the
// part-strings blob it writes, the part list it restores from a record and
// the cached texts it copies out instead of decoding.
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/digests/Crc32.h"

namespace taruvo {

namespace {

// Carries a mail's part list into a cache record and back. BuildCacheRecords and WritePartStrings
// turn the parts of m_mail into entries and one blob of strings; LoadFromCache rebuilds them in
// m_building, with ReadPartStrings filling the headers. Entries, parts and groups of strings match
// by position alone, so their order must stay the same in all of them. WriteFromUnicodeCache uses
// the same index to copy stored UTF-16 text, and its false result makes the callers decode the
// part instead.
constexpr size_t kCopyPiece = 0x10000;
// The cache record keeps the decoder's HTML flags as they are.
static_assert(CUnicodeCache::kFlagNonMixed == HtmlFlags::kNonMixedMultipart);

void PutString(std::string& blob, std::string_view text) {
  // A NUL inside a value would end it early when read back.
  blob.append(text.substr(0, text.find('\0')));
  blob.push_back('\0');
}

// Each unit goes out low byte first and a zero unit ends the value: 0x3042 is stored as 42 30 00
// 00. TakeWide reads the same layout.
void PutWide(std::string& blob, std::u16string_view text) {
  for (char16_t c : text.substr(0, text.find(u'\0'))) {
    blob.push_back(static_cast<char>(c & 0xFF));
    blob.push_back(static_cast<char>(c >> 8));
  }
  blob.append(2, '\0');
}

bool TakeString(std::string_view& blob, std::string& out) {
  const size_t nul = blob.find('\0');
  if (nul == std::string_view::npos) return false;
  out.assign(blob.substr(0, nul));
  blob.remove_prefix(nul + 1);
  return true;
}

bool TakeWide(std::string_view& blob, std::u16string& out) {
  out.clear();
  // Steps by whole units, because a single zero byte is an ordinary half of a character such as
  // 'A' (41 00).
  for (size_t at = 0; at + 1 < blob.size(); at += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(blob[at]) | static_cast<uint8_t>(blob[at + 1]) << 8);
    if (c == 0) {
      blob.remove_prefix(at + 2);
      return true;
    }
    out.push_back(c);
  }
  return false;
}

}  // namespace

size_t CSuperMailDecoder::BuildCacheRecords(std::vector<UCPARTINFO>& records, uint32_t& key) const {
  records.clear();
  key = 0;
  if (m_mail->parts.empty()) return 0;
  for (const auto& part : m_mail->parts) {
    UCPARTINFO info;
    info.partStart = part->start - m_mail->mailStart;
    info.bodyStart = part->bodyStart - m_mail->mailStart;
    info.length = part->length;
    info.kind = static_cast<uint8_t>(part->kind);
    info.keepsFinalLineBreak = part->keepsFinalLineBreak != 0 ? 1 : 0;
    info.level = part->level;
    info.codePage = part->codePage;
    records.push_back(info);
  }
  const std::string& id = RootMessageId();
  key = Crc32(id.data(), id.size());
  return records.size();
}

std::string CSuperMailDecoder::WritePartStrings() const {
  std::string blob;
  if (m_mail->parts.empty()) return blob;
  PutString(blob, RootMessageId());
  for (const auto& part : m_mail->parts) {
    const CMailHeaderInfo& h = part->header;
    // The blob holds no counts or tags, so ReadPartStrings must take the same five values in this
    // order, then the file name. An empty value still leaves its terminator: one part with nothing
    // set and no message id takes 1 + 5 + 2 = 8 bytes.
    for (const std::string* value : {&h.contentType, &h.contentSubtype, &h.charset, &h.transferEncoding, &h.disposition}) {
      PutString(blob, *value);
    }
    PutWide(blob, h.fileName);
  }
  return blob;
}

bool CSuperMailDecoder::ReadPartStrings(DecodedMail& mail, const std::string& strings) {
  std::string_view blob = strings;
  if (mail.parts.empty() || !TakeString(blob, mail.parts.front()->header.messageId)) return false;
  for (auto& part : mail.parts) {
    CMailHeaderInfo& h = part->header;
    for (std::string* value : {&h.contentType, &h.contentSubtype, &h.charset, &h.transferEncoding, &h.disposition}) {
      if (!TakeString(blob, *value)) return false;
    }
    if (!TakeWide(blob, h.fileName)) return false;
  }
  // Bytes left over mean that the blob does not fit this part list, so it is refused even though
  // every string could be read.
  return blob.empty();
}

bool CSuperMailDecoder::LoadFromCache(CXXFile& cache, uint64_t offset, bool checkKey, uint32_t key,
                                      uint64_t mailLength) {
  auto record = std::make_unique<CUnicodeCache>();
  if (!record->Read(cache, offset, checkKey, key)) return false;
  // partStart is compared with mailLength first, so the subtraction cannot wrap: with a mail of
  // 1000 bytes and a partStart of 900, a length of 200 exceeds the 100 left and is refused.
  // bodyStart may equal the part's end, which is an empty body.
  for (const UCPARTINFO& entry : record->Parts()) {
    // A record that checks out may still describe another text: every part
    // must lie inside this mail.
    if (entry.kind > kPartTextAfter || entry.partStart > mailLength || entry.length > mailLength - entry.partStart ||
        entry.bodyStart < entry.partStart || entry.bodyStart > entry.partStart + entry.length) {
      return false;
    }
    auto part = std::make_unique<CSMDPartInfo>();
    part->start = m_building->mailStart + entry.partStart;
    part->bodyStart = m_building->mailStart + entry.bodyStart;
    part->length = entry.length;
    part->kind = static_cast<PartKind>(entry.kind);
    part->keepsFinalLineBreak = entry.keepsFinalLineBreak;
    part->level = entry.level;
    part->codePage = entry.codePage;
    m_building->parts.push_back(std::move(part));
  }
  if (!ReadPartStrings(*m_building, record->Strings())) return false;
  // The flags are read before the move below, which leaves record null.
  m_building->nonMixed = (record->MailFlags() & CUnicodeCache::kFlagNonMixed) != 0;
  m_building->cache = std::move(record);
  return true;
}

bool CSuperMailDecoder::WriteFromUnicodeCache(CAMB& block, size_t index, bool body, CXXFile* cache,
                                              uint64_t cacheOffset, bool noLineBreak) {
  if (!m_mail->cache || cache == nullptr || !cache->IsOpen() || index >= m_mail->cache->Parts().size()) return false;
  const UCPARTINFO& entry = m_mail->cache->Parts()[index];
  const uint64_t textOffset = body ? entry.bodyTextOffset : entry.headerTextOffset;
  uint64_t remaining = (body ? entry.bodyTextLength : entry.headerTextLength) / 2 * 2;
  // kNoText counts as success with nothing written, so the caller does not decode the part.
  if (textOffset == UCPARTINFO::kNoText) return true;
  // Most parts are a few kilobytes: a whole piece zeroed for each would
  // cost more than reading them.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(remaining, kCopyPiece)), '\0');
  std::u16string units;
  cache->Seek(static_cast<int64_t>(cacheOffset + textOffset), SeekOrigin::Begin);
  while (remaining > 0) {
    // kCopyPiece is even and remaining was rounded down to an even number, so no unit is split
    // between two reads. A text of 70000 bytes comes in as 65536 and 4464 bytes, which are 32768
    // and 2232 units.
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(remaining, kCopyPiece));
    if (cache->Read(bytes.data(), want) != want) return false;
    units.resize(want / 2);
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    block.AppendChars(units);
    remaining -= want;
  }
  if (body && entry.lineBreak != 0 && !noLineBreak) block.AppendChars(u"\r\n", 2);
  return true;
}

}  // namespace taruvo
