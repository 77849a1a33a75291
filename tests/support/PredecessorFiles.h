// Writes the predecessor program's files for tests, byte by byte from their
// layouts (no sample of them exists): the mailbox list MBDB.DAT, indexes
// MAIL/<name>.MIX of every schema and text logs MAIL/<name>.TXT.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo::test {

// Little-endian bytes as the predecessor's archives hold them.
class LeBytes {
 public:
  LeBytes& U8(uint8_t v);
  LeBytes& U16(uint16_t v);
  LeBytes& U32(uint32_t v);
  LeBytes& Raw(std::string_view bytes);
  // An archive count: u16, or 0xFFFF and u32.
  LeBytes& Count(uint32_t n);
  // An archive string of code page 932 bytes (length byte, or 0xFF and u16).
  LeBytes& AnsiString(std::string_view bytes);
  // An archive string in UTF-16 (0xFF 0xFFFE, length, code units).
  LeBytes& WideString(std::u16string_view text);
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// An article of a text log: its bytes (CR LF line ends, the title first).
struct OldTextArticle {
  std::string text;
};

// A text log: the head lines (when asked), then the articles one after the
// other; offsets and lengths of each article in it.
struct OldTextLog {
  std::string bytes;
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> lengths;
};
OldTextLog MakeOldTextLog(const std::vector<std::string>& articles, bool withHead);
// The predecessor's warning line with CR LF, and its marker line.
std::string OldTextWarningLine();
inline constexpr std::string_view kOldTextMarkerLine = "Y\x08" "A\r\n";

// One record of a schema below 10 (24 bytes).
struct LegacyIndexRecord {
  uint32_t arrival = 0;
  uint16_t flags = 0;
  uint16_t kind = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  std::string idText = "        ";  // 8 bytes
};
// A MIX of a schema below 10: u16 schema, u32 index value, u16, then the
// record array (u16 record size, u32 count, records); schemas 1 and 2 with
// a u16 length at 12 and the id at 14. count overrides the records' count.
std::string LegacyMix(uint16_t schema, const std::vector<LegacyIndexRecord>& records, uint32_t indexValue = 7,
                      uint16_t recordSize = 24, std::optional<uint32_t> count = std::nullopt);

// One 38-byte record of schema 10 and later.
struct IndexRecord38 {
  uint32_t sequence = 0;
  uint32_t date = 0;
  uint32_t arrival = 0;
  uint32_t flags = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t memberNumber = 0;
  std::string idText = "        ";
  uint16_t kind = 0;
};
std::string RecordMix(uint16_t schema, const std::vector<IndexRecord38>& records,
                      const std::vector<uint32_t>& extraValues = {}, uint32_t indexValue = 7,
                      std::optional<uint32_t> count = std::nullopt);

// MBDB.DAT: u32 version, the object array (the first element with the new
// class tag of "CMailBoxData", the rest by class reference; a nullopt name
// is a null entry), each element u32, name, u32. wide writes the names in
// UTF-16. count overrides the array's count.
std::string MailBoxDb(const std::vector<std::optional<std::u16string>>& names, bool wide = false,
                      std::optional<uint32_t> count = std::nullopt);

// Writes bytes as folder/relative, making the folders.
void WritePredecessorFile(const std::filesystem::path& folder, const std::filesystem::path& relative,
                          std::string_view bytes);

}  // namespace taruvo::test
