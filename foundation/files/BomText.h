// Text files in the program's four encodings, told apart by their
// byte-order mark: a line reader and a writer over a CXXFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// Stored by callers in their settings as a plain integer.
enum TextFileEncoding : int {
  kTextShiftJis = 0,  // code page 932, no mark
  kTextUtf8 = 1,      // EF BB BF
  kTextUtf16LE = 2,   // FF FE
  kTextUtf16BE = 3,   // FE FF
};

// The encoding of an open file by its mark (cp932 without one); leaves the
// file just behind the mark, or at 0. Raises CFileException as CXXFile does.
TextFileEncoding DetectTextEncoding(CXXFile& file);

// Reads lines of any of the four encodings as UTF-16. Does not own the file.
// Lines end as the file reader ends them (LF or CR LF) in Shift_JIS and
// UTF-8, and at CR, LF or CR LF in UTF-16; the line end is removed, NUL
// characters become spaces, and a
// Ctrl-Z that ends the file is dropped. A line longer than the file reader's
// limit (0x20000 bytes; 0x20001 units of UTF-16) comes back in pieces.
// File errors pass through as CFileException.
class BomTextReader {
 public:
  static constexpr size_t kMaxUtf16Units = 0x20001;

  explicit BomTextReader(CXXFile& file);
  // False at the end of the file.
  [[nodiscard]] bool ReadLine(std::u16string& line);
  TextFileEncoding GetEncoding() const { return m_encoding; }

 private:
  bool ReadByteLine(std::u16string& line);
  bool ReadUtf16Line(std::u16string& line);
  // Reads one UTF-16 unit in the file's byte order; the bytes read (0-2).
  uint32_t ReadUnit(char16_t& unit);

  CXXFile& m_file;
  TextFileEncoding m_encoding;
  uint64_t m_length;
};

// Writes UTF-16 text in one of the four encodings. Does not own the file and
// adds no line ends. In Shift_JIS a character without a form is written "?".
class BomTextWriter {
 public:
  // With writeMark, the mark of a Unicode encoding is written at once.
  BomTextWriter(CXXFile& file, TextFileEncoding encoding, bool writeMark);
  void Write(std::u16string_view text);
  // A NUL-terminated text.
  void WriteString(const char16_t* text);
  TextFileEncoding GetEncoding() const { return m_encoding; }

 private:
  CXXFile& m_file;
  TextFileEncoding m_encoding;
};

}  // namespace taruvo
