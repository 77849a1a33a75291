// Character and line reading for the BinHex decoder.
#include "codec/encoding/BinHexSource.h"

#include <cstdint>

namespace taruvo {

// Three sources give the decoder the same view of memory text, an array of lines or a file range:
// characters without CR, and lines that end in one LF even where the input has none. GetChar and
// GetLine share one read position, so a line read after some characters starts where those
// stopped.
int BinHexTextSource::GetChar() {
  while (m_pos < m_text.size()) {
    const char c = m_text[m_pos++];
    if (c != '\r') return static_cast<unsigned char>(c);
  }
  return -1;
}

bool BinHexTextSource::GetLine(std::string& line) {
  line.clear();
  if (m_pos >= m_text.size()) return false;
  while (m_pos < m_text.size()) {
    const char c = m_text[m_pos++];
    if (c == '\n') break;
    // Characters beyond the limit are dropped but still consumed, so the next call starts on a new
    // line.
    if (c != '\r' && line.size() < kMaxLine - 1) line.push_back(c);
  }
  line.push_back('\n');
  return true;
}

void BinHexLineSource::Rewind() {
  m_line = m_start;
  m_pos = 0;
}

void BinHexLineSource::NextLine() {
  ++m_line;
  m_pos = 0;
}

int BinHexLineSource::GetChar() {
  // Every line reads as its characters without CR and LF, then one LF.
  while (!AtEnd()) {
    const std::string_view text = m_lines[m_line];
    while (m_pos < text.size()) {
      const char c = text[m_pos++];
      if (c != '\r' && c != '\n') return static_cast<unsigned char>(c);
    }
    // Moves on before the LF is returned, so an empty line also yields exactly one LF.
    NextLine();
    return '\n';
  }
  return -1;
}

bool BinHexLineSource::GetLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  const std::string_view text = m_lines[m_line];
  for (; m_pos < text.size(); ++m_pos) {
    const char c = text[m_pos];
    if (c != '\r' && c != '\n' && line.size() < kMaxLine - 1) line.push_back(c);
  }
  NextLine();
  line.push_back('\n');
  return true;
}

int BinHexFileSource::NextByte() {
  uint8_t b = 0;
  // The position is checked before the read, so no byte at or past m_end is consumed.
  if (m_file.GetPosition() >= m_end || !m_file.ReadByte(b)) return -1;
  return b;
}

int BinHexFileSource::GetChar() {
  for (int c = NextByte(); c >= 0; c = NextByte()) {
    if (c != '\r') return c;
  }
  return -1;
}

bool BinHexFileSource::GetLine(std::string& line) {
  line.clear();
  int c = NextByte();
  if (c < 0) return false;
  for (; c >= 0 && c != '\n'; c = NextByte()) {
    if (c != '\r' && line.size() < kMaxLine - 1) line.push_back(static_cast<char>(c));
  }
  line.push_back('\n');
  return true;
}

}  // namespace taruvo
