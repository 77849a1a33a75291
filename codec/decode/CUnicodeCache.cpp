// Reading Unicode-cache records.
#include "codec/decode/CUnicodeCache.h"

#include <cstring>

#include "foundation/digests/Crc32.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

// Loads one cache record and refuses it whole unless its head, part table, strings and tail fit
// together and fit the file. Read wraps ReadChecked, which works from the front, bounding each
// length before it sizes a buffer. The texts are not loaded then; ReadText fetches the first
// part's header text later and needs the same file and offset that Read was given. The byte
// helpers and UCPARTINFO's Store and Load fix the layout on disk.
void StoreLE32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void StoreLE64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Starts at the highest byte, so the bytes B1 B0 00 00 give 0xB0B1 whatever the byte order of the
// machine.
uint32_t LoadLE32(const uint8_t* in) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | in[i];
  return value;
}

uint64_t LoadLE64(const uint8_t* in) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | in[i];
  return value;
}

// Bytes 27 to 31, 40 to 47 and 80 to 95 belong to no field; the memset keeps them zero, so equal
// entries give equal bytes and the same table CRC.
void UCPARTINFO::Store(uint8_t* out) const {
  std::memset(out, 0, kSize);
  StoreLE64(out, partStart);
  StoreLE64(out + 8, bodyStart);
  StoreLE64(out + 16, length);
  out[24] = kind;
  out[25] = keepsFinalLineBreak;
  out[26] = lineBreak;
  StoreLE32(out + 32, static_cast<uint32_t>(level));
  StoreLE32(out + 36, static_cast<uint32_t>(codePage));
  StoreLE64(out + 48, headerTextOffset);
  StoreLE64(out + 56, headerTextLength);
  StoreLE64(out + 64, bodyTextOffset);
  StoreLE64(out + 72, bodyTextLength);
}

// Must mirror the offsets in Store. It validates nothing; ReadChecked tests the text ranges
// afterwards.
UCPARTINFO UCPARTINFO::Load(const uint8_t* in) {
  UCPARTINFO info;
  info.partStart = LoadLE64(in);
  info.bodyStart = LoadLE64(in + 8);
  info.length = LoadLE64(in + 16);
  info.kind = in[24];
  info.keepsFinalLineBreak = in[25];
  info.lineBreak = in[26];
  info.level = static_cast<int32_t>(LoadLE32(in + 32));
  info.codePage = static_cast<int32_t>(LoadLE32(in + 36));
  info.headerTextOffset = LoadLE64(in + 48);
  info.headerTextLength = LoadLE64(in + 56);
  info.bodyTextOffset = LoadLE64(in + 64);
  info.bodyTextLength = LoadLE64(in + 72);
  return info;
}

namespace {

bool ReadExactly(CXXFile& file, uint64_t position, void* buffer, uint64_t count) {
  file.Seek(static_cast<int64_t>(position), SeekOrigin::Begin);
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, 0x10000));
    // A short read is a failure and may leave the buffer partly filled. 150000 bytes go as 65536,
    // 65536 and 18928.
    if (file.Read(out, piece) != piece) return false;
    out += piece;
    count -= piece;
  }
  return true;
}

bool RangeInside(uint64_t offset, uint64_t length, uint64_t total) {
  if (offset == UCPARTINFO::kNoText) return true;
  // Testing offset < total first keeps the subtraction from wrapping. With total 1000, offset 900
  // allows a length up to 100, while offset 1000 fails even with length 0.
  return offset < total && length <= total - offset;
}

}  // namespace

bool CUnicodeCache::Read(CXXFile& file, uint64_t offset, bool checkKey, uint32_t key) {
  m_valid = false;
  m_parts.clear();
  m_strings.clear();
  try {
    m_valid = ReadChecked(file, offset, checkKey, key);
  } catch (const CFileException&) {
    m_valid = false;
  }
  // The key, total length and mail flags of a refused record may remain set, so they mean
  // something only while IsValid is true.
  if (!m_valid) {
    m_parts.clear();
    m_strings.clear();
  }
  return m_valid;
}

bool CUnicodeCache::ReadChecked(CXXFile& file, uint64_t offset, bool checkKey, uint32_t key) {
  uint8_t head[kHeadSize];
  const uint64_t fileLength = file.GetLength();
  if (offset > fileLength || !ReadExactly(file, offset, head, kHeadSize)) return false;
  if (LoadLE32(head) != kHeadMagic) return false;
  m_key = LoadLE32(head + 4);
  if (checkKey && m_key != key) return false;
  m_totalLength = LoadLE64(head + 8);
  m_mailFlags = LoadLE32(head + 16);
  const uint64_t count = LoadLE64(head + 24);
  // Every length is compared with what is left, never added to an offset
  // first, so no claimed length can wrap around.
  if (m_totalLength > fileLength - offset || m_totalLength > kMaxRecordLength) return false;
  // Keeps the later subtractions of kHeadSize and of the 8 tail bytes from wrapping.
  if (m_totalLength < kHeadSize + 16) return false;
  if (count < 1 || count > kMaxParts || count * UCPARTINFO::kSize > m_totalLength) return false;

  const uint64_t tableBytes = count * UCPARTINFO::kSize;
  if (tableBytes + 8 > m_totalLength - kHeadSize) return false;
  // The 8 extra bytes hold the table's CRC and the length of the strings. With 2 parts the table
  // takes 192 bytes, the CRC is at 192, the length at 196, and the strings start 232 bytes into
  // the record.
  std::vector<uint8_t> table(tableBytes + 8);
  if (!ReadExactly(file, offset + kHeadSize, table.data(), table.size())) return false;
  if (Crc32(table.data(), tableBytes) != LoadLE32(table.data() + tableBytes)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const UCPARTINFO info = UCPARTINFO::Load(table.data() + i * UCPARTINFO::kSize);
    if (!RangeInside(info.headerTextOffset, info.headerTextLength, m_totalLength) ||
        !RangeInside(info.bodyTextOffset, info.bodyTextLength, m_totalLength)) {
      return false;
    }
    m_parts.push_back(info);
  }

  const uint64_t stringsLength = LoadLE32(table.data() + tableBytes + 4);
  const uint64_t stringsAt = kHeadSize + tableBytes + 8;
  if (stringsLength + 4 > m_totalLength - stringsAt) return false;
  m_strings.resize(stringsLength + 4);
  if (!ReadExactly(file, offset + stringsAt, m_strings.data(), m_strings.size())) return false;
  const auto* crc = reinterpret_cast<const uint8_t*>(m_strings.data() + stringsLength);
  if (Crc32(m_strings.data(), stringsLength) != LoadLE32(crc)) return false;
  m_strings.resize(stringsLength);

  uint8_t tail[8];
  // Finding the head's key again in the last 8 bytes shows that the total length leads to the end
  // of this same record.
  if (!ReadExactly(file, offset + m_totalLength - 8, tail, 8)) return false;
  return LoadLE32(tail) == m_key && LoadLE32(tail + 4) == kTailMagic;
}

bool CUnicodeCache::ReadText(CXXFile& file, uint64_t offset, std::u16string& text) const {
  if (!m_valid || m_parts.empty()) return false;
  const UCPARTINFO& first = m_parts.front();
  text.clear();
  if (first.headerTextOffset == UCPARTINFO::kNoText) return true;
  if (first.headerTextLength > kMaxReadText) return false;
  // An odd last byte is dropped, as it is no whole UTF-16 unit: a length of 7 reads 6 bytes and
  // gives 3 units.
  std::string bytes(first.headerTextLength / 2 * 2, '\0');
  try {
    if (!ReadExactly(file, offset + first.headerTextOffset, bytes.data(), bytes.size())) return false;
  } catch (const CFileException&) {
    return false;
  }
  text.resize(bytes.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return true;
}

}  // namespace taruvo
