// Building Unicode-cache records.
#include "codec/decode/UnicodeCacheBuilder.h"

#include <utility>
#include <vector>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/CUnicodeCache.h"
#include "foundation/digests/Crc32.h"

namespace taruvo {

// Builds a cache record in place in the output file, in an order that differs from its layout. The
// strings, the texts and the tail go first, because the part table needs the texts' offsets and
// the head needs the total length; both are then filled in by seeking back. CXXFileAMB writes the
// texts as UTF-16 with the low byte first and counts the units.
void CXXFileAMB::AppendString(std::u16string_view text) {
  const std::u16string_view upTo = UpToNul(text);
  AppendChars(upTo.data(), upTo.size());
}

void CXXFileAMB::AppendChars(const char16_t* text, size_t count) {
  std::string bytes(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  // Write takes a 32-bit count, so longer texts go out in pieces of 0x40000000 bytes.
  for (size_t at = 0; at < bytes.size(); at += 0x40000000) {
    const size_t piece = std::min<size_t>(bytes.size() - at, 0x40000000);
    m_file.Write(bytes.data() + at, static_cast<uint32_t>(piece));
  }
  m_units += count;
}

namespace {

void WriteLE32(CXXFile& file, uint32_t value) {
  uint8_t bytes[4];
  StoreLE32(bytes, value);
  file.Write(bytes, 4);
}

}  // namespace

bool BuildUnicodeCache(CXXFile& source, uint64_t articleOffset, uint64_t mailOffset, uint64_t mailLength,
                       CXXFile& output, uint32_t* key) {
  CSuperMailDecoder walker;
  if (!walker.Decode(DecodeRequest(source, articleOffset, mailOffset, mailLength))) return false;
  return BuildUnicodeCache(source, articleOffset, walker.Result(), output, key);
}

bool BuildUnicodeCache(CXXFile& source, uint64_t articleOffset, std::shared_ptr<const DecodedMail> mail,
                       CXXFile& output, uint32_t* key) {
  CSuperMailDecoder decoder;
  decoder.Adopt(std::move(mail));
  std::vector<UCPARTINFO> records;
  uint32_t recordKey = 0;
  // Nothing has been written to the output at this point.
  if (decoder.BuildCacheRecords(records, recordKey) == 0) return false;
  const uint64_t count = records.size();

  const uint64_t recordStart = output.GetPosition();
  const uint8_t zeros[8] = {};
  output.Write(zeros, 8);  // an unfinished record never shows the magic
  const std::string strings = decoder.WritePartStrings();
  // Skips the 32-byte head, the table and its 4-byte CRC, all written later. With 2 parts the
  // strings' length lands at byte 228 and the strings at 232, where ReadChecked looks for them.
  output.Seek(static_cast<int64_t>(recordStart + 36 + UCPARTINFO::kSize * count), SeekOrigin::Begin);
  WriteLE32(output, static_cast<uint32_t>(strings.size()));
  output.Write(strings.data(), static_cast<uint32_t>(strings.size()));
  WriteLE32(output, Crc32(strings.data(), strings.size()));
  // Keeps the texts at an even distance from the record start. Readers need not know of this byte,
  // as each text is found by its stored offset.
  if (strings.size() % 2 != 0) output.Write(zeros, 1);

  CXXFileAMB block(output);
  for (size_t i = 0; i < records.size(); ++i) {
    uint64_t before = output.GetPosition();
    decoder.WritePartHeader(source, articleOffset, block, i);
    // The growth of the file is the text's length. A text that adds nothing leaves the entry's
    // offset and length as they were.
    if (output.GetPosition() != before) {
      records[i].headerTextOffset = before - recordStart;
      records[i].headerTextLength = output.GetPosition() - before;
    }
    before = output.GetPosition();
    bool lineBreak = false;
    decoder.DecodePartToText(source, articleOffset, block, i, lineBreak);
    if (output.GetPosition() != before) {
      records[i].bodyTextOffset = before - recordStart;
      records[i].bodyTextLength = output.GetPosition() - before;
    }
    records[i].lineBreak = lineBreak ? 1 : 0;
  }
  // A part that could not be decoded (no temporary file) would stay empty in
  // the record for good: without a record the mail is decoded from its
  // stored text whenever it is read, and the failure told then.
  if (!decoder.TakeFailures().empty()) return false;
  // Aligns the tail to 8 bytes of the file, not of the record: position 1005 gets 3 bytes, 1008
  // none.
  const uint64_t padding = (8 - output.GetPosition() % 8) % 8;
  output.Write(zeros, static_cast<uint32_t>(padding));
  WriteLE32(output, recordKey);
  WriteLE32(output, CUnicodeCache::kTailMagic);
  const uint64_t total = output.GetPosition() - recordStart;

  std::vector<uint8_t> table(UCPARTINFO::kSize * count + 4);
  for (size_t i = 0; i < records.size(); ++i) records[i].Store(table.data() + i * UCPARTINFO::kSize);
  StoreLE32(table.data() + UCPARTINFO::kSize * count, Crc32(table.data(), UCPARTINFO::kSize * count));
  output.Seek(static_cast<int64_t>(recordStart + CUnicodeCache::kHeadSize), SeekOrigin::Begin);
  output.Write(table.data(), static_cast<uint32_t>(table.size()));

  uint8_t head[CUnicodeCache::kHeadSize] = {};
  StoreLE32(head, CUnicodeCache::kHeadMagic);
  StoreLE32(head + 4, recordKey);
  StoreLE64(head + 8, total);
  StoreLE32(head + 16, decoder.GetHtmlFlags());
  StoreLE64(head + 24, count);
  // The head goes last, so its magic appears only once all the rest is in place. The position then
  // stands just behind the head, and a caller that appends more must seek to the end first.
  output.Seek(static_cast<int64_t>(recordStart), SeekOrigin::Begin);
  output.Write(head, sizeof head);
  if (key != nullptr) *key = recordKey;
  return true;
}

}  // namespace taruvo
