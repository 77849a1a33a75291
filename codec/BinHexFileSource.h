// The BinHex decoder's characters read from a range of a stored text.
#pragma once

#include <cstdint>
#include <string>

#include "codec/BinHexSource.h"
#include "codec/FileRegion.h"

namespace taruvo {

class BinHexFileSource : public BinHexSource {
 public:
  BinHexFileSource(CXXFile& file, uint64_t start, uint64_t end);

  int GetChar() override;
  bool GetLine(std::string& line) override;
  void Rewind() override;
  // Absolute position of the next unread byte.
  uint64_t Position() const { return m_pieceStart + m_pos; }

 private:
  // Byte at the read position without taking it; -1 at the end.
  int Peek();

  CXXFile& m_file;
  uint64_t m_start;
  uint64_t m_end;
  FileRegionReader m_reader;
  std::string m_piece;
  uint64_t m_pieceStart;
  size_t m_pos = 0;
};

}  // namespace taruvo
