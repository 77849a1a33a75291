// Writes the Unicode-cache record of one stored MIME mail: the decoder's part
// list and strings and the UTF-16 texts of every part, written straight to
// the cache file as the decoder produces them.
#pragma once

#include <cstdint>
#include <memory>

#include "codec/decode/CAMB.h"
#include "codec/decode/DecodedMail.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

// An output block that writes the UTF-16LE units it gets to a file at the
// file's position; GetLength counts the units written since construction.
class CXXFileAMB : public CAMB {
 public:
  explicit CXXFileAMB(CXXFile& file) : m_file(file) {}
  void AppendString(std::u16string_view text) override;
  void AppendChars(const char16_t* text, size_t count) override;
  void AppendChar(char16_t unit) override { AppendChars(&unit, 1); }
  uint64_t GetLength() const override { return m_units; }
  using CAMB::AppendChars;

 private:
  CXXFile& m_file;
  uint64_t m_units = 0;
};

// Decodes the mail at source[articleOffset + mailOffset, + mailLength) and
// appends its record at output's position. True when a record was written
// (false for a mail without parts). key, when given, receives the record's
// key. False too when a part could not be decoded; the bytes written then
// never show the record's magic. Afterwards output stands 32 bytes into the
// record. File errors raise
// CFileException.
[[nodiscard]] bool BuildUnicodeCache(CXXFile& source, uint64_t articleOffset, uint64_t mailOffset, uint64_t mailLength,
                       CXXFile& output, uint32_t* key = nullptr);

// The same record from a result already decoded from source at
// articleOffset (one a window or another worker shares): the mail is not
// walked again. False when the result has no parts.
[[nodiscard]] bool BuildUnicodeCache(CXXFile& source, uint64_t articleOffset, std::shared_ptr<const DecodedMail> mail,
                                     CXXFile& output, uint32_t* key = nullptr);

}  // namespace taruvo
