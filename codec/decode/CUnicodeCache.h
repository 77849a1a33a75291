// One Unicode-cache record of one mail: the MIME decoder's part list, the
// parts' header strings and the decoded UTF-16 texts of every part, so a
// mail can be shown and searched again without decoding it. All numbers
// are little-endian; the record checks itself with CRC-32s and magics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// One part entry, 96 bytes in the record.
struct UCPARTINFO {
  static constexpr size_t kSize = 96;
  static constexpr uint64_t kNoText = ~uint64_t{0};

  uint64_t partStart = 0;  // relative to the mail start
  uint64_t bodyStart = 0;  // relative to the mail start
  uint64_t length = 0;
  uint8_t kind = 0;
  uint8_t keepsFinalLineBreak = 0;
  // The body text was stored without a final line break the full text needs.
  uint8_t lineBreak = 0;
  int32_t level = 0;
  int32_t codePage = -1;
  // Relative to the record start; kNoText = none.
  uint64_t headerTextOffset = kNoText;
  uint64_t headerTextLength = 0;
  uint64_t bodyTextOffset = kNoText;
  uint64_t bodyTextLength = 0;

  void Store(uint8_t* out) const;
  static UCPARTINFO Load(const uint8_t* in);
  friend bool operator==(const UCPARTINFO&, const UCPARTINFO&) = default;
};

class CUnicodeCache {
 public:
  static constexpr uint32_t kHeadMagic = 0xB0B1;
  static constexpr uint32_t kTailMagic = 0xE0E0;
  // First word of a spool file's cache (".uc$"), before its one record.
  static constexpr uint32_t kSpoolMagic = 0xB0B2;
  static constexpr size_t kHeadSize = 32;
  static constexpr uint64_t kMaxParts = 10000;
  // Longest record a reader loads: a damaged length can ask for no more.
  static constexpr uint64_t kMaxRecordLength = uint64_t{256} << 20;
  // Longest first-part header text ReadText hands out, in bytes.
  static constexpr uint64_t kMaxReadText = 0x100000;
  // Bit of the mail flags: a multipart other than multipart/mixed.
  static constexpr uint32_t kFlagNonMixed = 0x1;

  // True when the record at offset is whole and sound (magics, key when
  // checkKey, a total length inside the file and at most kMaxRecordLength,
  // 1 to kMaxParts entries, both CRC-32s, every text range inside
  // the record, the tail). On false the object holds nothing usable.
  [[nodiscard]] bool Read(CXXFile& file, uint64_t offset, bool checkKey, uint32_t key);
  // The first part's header text; false unless a record is held and that
  // text is at most kMaxReadText bytes and could be read whole.
  [[nodiscard]] bool ReadText(CXXFile& file, uint64_t offset, std::u16string& text) const;

  bool IsValid() const { return m_valid; }
  uint32_t Key() const { return m_key; }
  uint64_t TotalLength() const { return m_totalLength; }
  uint32_t MailFlags() const { return m_mailFlags; }
  const std::vector<UCPARTINFO>& Parts() const { return m_parts; }
  const std::string& Strings() const { return m_strings; }

 private:
  [[nodiscard]] bool ReadChecked(CXXFile& file, uint64_t offset, bool checkKey, uint32_t key);

  bool m_valid = false;
  uint32_t m_key = 0;
  uint64_t m_totalLength = 0;
  uint32_t m_mailFlags = 0;
  std::vector<UCPARTINFO> m_parts;
  std::string m_strings;
};

// Little-endian numbers of the cache formats.
void StoreLE32(uint8_t* out, uint32_t value);
void StoreLE64(uint8_t* out, uint64_t value);
uint32_t LoadLE32(const uint8_t* in);
uint64_t LoadLE64(const uint8_t* in);

}  // namespace taruvo
