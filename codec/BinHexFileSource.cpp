// BinHex characters from a file range.
#include "codec/BinHexFileSource.h"

namespace taruvo {

// Hands out the range one piece at a time through Peek, on which GetChar and GetLine both advance,
// so they share one position and can be mixed.
BinHexFileSource::BinHexFileSource(CXXFile& file, uint64_t start, uint64_t end)
    : m_file(file), m_start(start), m_end(end), m_reader(file, start, end), m_pieceStart(start) {}

void BinHexFileSource::Rewind() {
  m_reader = FileRegionReader(m_file, m_start, m_end);
  // Emptied so that the next Peek refills and adds 0 to m_pieceStart.
  m_piece.clear();
  m_pieceStart = m_start;
  m_pos = 0;
}

int BinHexFileSource::Peek() {
  if (m_pos >= m_piece.size()) {
    // Must come before the piece is replaced, as it adds the old piece's length.
    m_pieceStart += m_piece.size();
    m_piece.assign(m_reader.Next());
    m_pos = 0;
    if (m_piece.empty()) return -1;
  }
  // Unsigned, so byte 0xFF gives 255 and not the end mark -1.
  return static_cast<unsigned char>(m_piece[m_pos]);
}

int BinHexFileSource::GetChar() {
  for (int c = Peek(); c >= 0; c = Peek()) {
    ++m_pos;
    if (c != '\r') return c;
  }
  return -1;
}

bool BinHexFileSource::GetLine(std::string& line) {
  line.clear();
  if (Peek() < 0) return false;
  for (int c = Peek(); c >= 0; c = Peek()) {
    ++m_pos;
    if (c == '\n') break;
    // Excess characters are read but dropped, leaving room for the newline added even when the
    // range ends without one.
    if (c != '\r' && line.size() < kMaxLine - 1) line.push_back(static_cast<char>(c));
  }
  line.push_back('\n');
  return true;
}

}  // namespace taruvo
