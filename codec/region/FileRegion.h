// Reading one byte range of a stored text: in pieces, or in lines. The MIME
// decoder reads every part again this way instead of keeping the mail.
// Bytes that already lie in memory (a memory file) are read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// The stored bytes of file in [start, end) (clipped at its length) when
// they lie in memory (an open memory file, or a mail read in the store's
// form, converted as asked for), so that readers can take them in place
// instead of copying them out block by block; nullopt for any other file.
std::optional<std::string_view> BytesInMemory(CXXFile& file, uint64_t start, uint64_t end);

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
  // In memory: the range is read in place in pieces of m_piece.
  bool m_inMemory = false;
  size_t m_piece = 0;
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
  // The bytes held from m_bufferStart on.
  std::string_view Held() const { return m_memory ? *m_memory : std::string_view(m_buffer); }

  CXXFile& m_file;
  uint64_t m_end;
  uint64_t m_position;    // of the next unread byte
  uint64_t m_lineStart = 0;
  bool m_hadEnd = false;
  // In memory: the bytes taken in place so far, from m_bufferStart on.
  std::optional<std::string_view> m_memory;
  std::string m_buffer;   // else the bytes read, from m_bufferStart
  uint64_t m_bufferStart;
  // The first read of a range is short: most ranges are read for their
  // header lines only.
  size_t m_nextPiece = kFirstPiece;
  static constexpr size_t kFirstPiece = 0x1000;
};

}  // namespace taruvo
