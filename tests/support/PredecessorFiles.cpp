// The predecessor's files for tests, from their byte layouts.
#include "tests/support/PredecessorFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace taruvo::test {

// Builds the file images in memory and puts them on disk. LeBytes appends to one string and
// returns itself, so that a layout reads as one chain; LegacyMix, RecordMix and MailBoxDb each
// fill one and return its bytes. MakeOldTextLog yields the offsets and lengths that index records
// carry, so a log is made before its index. WritePredecessorFile then stores any of these images.
LeBytes& LeBytes::U8(uint8_t v) {
  m_bytes.push_back(static_cast<char>(v));
  return *this;
}

LeBytes& LeBytes::U16(uint16_t v) { return U8(static_cast<uint8_t>(v & 0xFF)).U8(static_cast<uint8_t>(v >> 8)); }

LeBytes& LeBytes::U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v & 0xFFFF)).U16(static_cast<uint16_t>(v >> 16));
}

LeBytes& LeBytes::Raw(std::string_view bytes) {
  m_bytes.append(bytes);
  return *this;
}

// 0xFFFF marks the long form, so that count itself must take it: 0xFFFE gives FE FF, 0xFFFF gives
// FF FF FF FF 00 00.
LeBytes& LeBytes::Count(uint32_t n) {
  if (n < 0xFFFF) return U16(static_cast<uint16_t>(n));
  return U16(0xFFFF).U32(n);
}

// 254 bytes get the length FE, 255 bytes get FF FF 00. The u16 limits the text to 65535 bytes.
LeBytes& LeBytes::AnsiString(std::string_view bytes) {
  if (bytes.size() < 0xFF) {
    U8(static_cast<uint8_t>(bytes.size()));
  } else {
    U8(0xFF).U16(static_cast<uint16_t>(bytes.size()));
  }
  return Raw(bytes);
}

// The length counts code units, not bytes: u"ab" becomes FF FE FF 02 61 00 62 00.
LeBytes& LeBytes::WideString(std::u16string_view text) {
  U8(0xFF).U16(0xFFFE);
  if (text.size() < 0xFF) {
    U8(static_cast<uint8_t>(text.size()));
  } else {
    U8(0xFF).U16(static_cast<uint16_t>(text.size()));
  }
  for (const char16_t c : text) U16(static_cast<uint16_t>(c));
  return *this;
}

std::string OldTextWarningLine() {
  // "★注意★このファイルの内容は変更しないでください。Lurabetの動作を阻害します。" in code page 932.
  return "\x81\x9a\x92\x8d\x88\xd3\x81\x9a\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xe0\x97\x65"
         "\x82\xcd\x95\xcf\x8d\x58\x82\xb5\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42"
         "Lurabet\x82\xcc\x93\xae\x8d\xec\x82\xf0\x91\x6a\x8a\x51\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n";
}

OldTextLog MakeOldTextLog(const std::vector<std::string>& articles, bool withHead) {
  OldTextLog log;
  if (withHead) log.bytes = OldTextWarningLine() + std::string(kOldTextMarkerLine);
  for (const std::string& article : articles) {
    // Taken before the append, so it counts the head too; without a head, articles of 10 and 5
    // bytes start at 0 and 10.
    log.offsets.push_back(static_cast<uint32_t>(log.bytes.size()));
    log.lengths.push_back(static_cast<uint32_t>(article.size()));
    log.bytes += article;
  }
  return log;
}

std::string LegacyMix(uint16_t schema, const std::vector<LegacyIndexRecord>& records, uint32_t indexValue,
                      uint16_t recordSize, std::optional<uint32_t> count) {
  LeBytes out;
  // An overriding count changes only this number; all records still follow.
  out.U16(schema).U32(indexValue).U16(0).U16(recordSize).U32(count.value_or(static_cast<uint32_t>(records.size())));
  for (const LegacyIndexRecord& r : records) {
    // The id is written without a length, so another size would shift every field after it.
    EXPECT_EQ(r.idText.size(), 8u);
    out.U32(r.arrival).U16(r.flags).U16(r.kind).U32(r.offset);
    // Both branches add 12 bytes (2 + 8 + 2 or 4 + 8) to the 12 before them, which keeps the
    // record at 24.
    if (schema < 3) {
      out.U16(static_cast<uint16_t>(r.length)).Raw(r.idText).U16(0);
    } else {
      out.U32(r.length).Raw(r.idText);
    }
  }
  return out.Bytes();
}

std::string RecordMix(uint16_t schema, const std::vector<IndexRecord38>& records,
                      const std::vector<uint32_t>& extraValues, uint32_t indexValue, std::optional<uint32_t> count) {
  LeBytes out;
  out.U16(schema).U32(indexValue).U32(count.value_or(static_cast<uint32_t>(records.size())));
  for (const IndexRecord38& r : records) {
    EXPECT_EQ(r.idText.size(), 8u);
    out.U32(r.sequence).U32(r.date).U32(r.arrival).U32(r.flags).U32(r.offset).U32(r.length).U32(r.memberNumber);
    out.Raw(r.idText).U16(r.kind);
  }
  out.Count(static_cast<uint32_t>(extraValues.size()));
  for (const uint32_t v : extraValues) out.U32(v);
  return out.Bytes();
}

std::string MailBoxDb(const std::vector<std::optional<std::u16string>>& names, bool wide,
                      std::optional<uint32_t> count) {
  LeBytes out;
  out.U32(3).Count(count.value_or(static_cast<uint32_t>(names.size())));
  // Classes and objects share one index from 1: the class takes the first.
  bool classWritten = false;
  for (const std::optional<std::u16string>& name : names) {
    // A null entry is its zero tag alone and takes no index, so the class stays at 1 even after
    // leading nulls.
    if (!name) {
      out.U16(0);
      continue;
    }
    if (!classWritten) {
      out.U16(0xFFFF).U16(0).U16(12).Raw("CMailBoxData");
      classWritten = true;
    } else {
      // The class bit 0x8000 with the class's index 1.
      out.U16(0x8001);
    }
    out.U32(0);
    if (wide) {
      out.WideString(*name);
    } else {
      std::string ascii;
      // Keeps only the low byte, so narrow names must be ASCII.
      for (const char16_t c : *name) ascii.push_back(static_cast<char>(c));
      out.AnsiString(ascii);
    }
    out.U32(1);
  }
  return out.Bytes();
}

void WritePredecessorFile(const std::filesystem::path& folder, const std::filesystem::path& relative,
                          std::string_view bytes) {
  const std::filesystem::path path = folder / relative;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps line ends and offsets as built.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace taruvo::test
