// Reading one byte range of a stored text: in pieces, or in lines. The MIME
// decoder reads every part again this way instead of keeping the mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CXXFile.h"

namespace taruvo {

class FileRegionReader {
 public:
  static constexpr size_t kPiece = 0x10000;

  // Positions are absolute file positions; reading starts at start.
  FileRegionReader(CXXFile& file, uint64_t start, uint64_t end, size_t piece = kPiece);

  // The next piece (at most `piece` bytes); empty at the end of the range or
  // when the file holds no more.
  std::string_view Next();
  uint64_t Position() const { return m_position; }

 private:
  CXXFile* m_file;
  uint64_t m_position;
  uint64_t m_end;
  std::string m_buffer;
};

class FileRegionLines {
 public:
  // Longest line returned; a longer line comes in several pieces.
  static constexpr size_t kMaxLine = 0x20000;

  FileRegionLines(CXXFile& file, uint64_t start, uint64_t end);

  // The next line without its LF or CR LF; false at the end of the range.
  bool Next(std::string& line);
  // Absolute start of the line Next returned last, and the position after
  // it (after its line end, when it had one).
  uint64_t LineStart() const { return m_lineStart; }
  uint64_t Position() const { return m_position; }
  // Whether the line returned last ended with LF (else the range or
  // kMaxLine cut it).
  bool HadLineEnd() const { return m_hadEnd; }
  // Moves the reader to an absolute position inside the range.
  void Seek(uint64_t position);

 private:
  bool Fill();

  CXXFile& m_file;
  uint64_t m_end;
  uint64_t m_position;    // of the next unread byte
  uint64_t m_lineStart = 0;
  bool m_hadEnd = false;
  std::string m_buffer;   // bytes from m_bufferStart
  uint64_t m_bufferStart;
};

}  // namespace taruvo
