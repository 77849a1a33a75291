// Piece and line readers over a range of a CXXFile.
#include "codec/FileRegion.h"

#include <algorithm>

namespace taruvo {

// Reads a byte range of a file in pieces or in lines. Both readers keep their own absolute
// position and seek before each read, so other users of the file may move its pointer between
// calls. An end before start makes the range empty, and a read that yields nothing ends it early.
// The view returned by the piece reader points into its buffer and lasts until its next call.
FileRegionReader::FileRegionReader(CXXFile& file, uint64_t start, uint64_t end, size_t piece)
    : m_file(&file), m_position(start), m_end(std::max(start, end)) {
  m_buffer.resize(piece);
}

std::string_view FileRegionReader::Next() {
  if (m_position >= m_end) return {};
  const uint64_t want = std::min<uint64_t>(m_buffer.size(), m_end - m_position);
  m_file->Seek(static_cast<int64_t>(m_position), SeekOrigin::Begin);
  const uint32_t got = m_file->Read(m_buffer.data(), static_cast<uint32_t>(want));
  if (got == 0) {
    m_position = m_end;
    return {};
  }
  m_position += got;
  return std::string_view(m_buffer.data(), got);
}

FileRegionLines::FileRegionLines(CXXFile& file, uint64_t start, uint64_t end)
    : m_file(file), m_end(std::max(start, end)), m_position(start), m_bufferStart(start) {}

void FileRegionLines::Seek(uint64_t position) {
  m_position = std::min(position, m_end);
  // Keeps m_position within the buffered bytes or just past them, which Fill and Next rely on for
  // their offsets. A target inside the buffer costs no new read.
  if (m_position < m_bufferStart || m_position > m_bufferStart + m_buffer.size()) {
    m_buffer.clear();
    m_bufferStart = m_position;
  }
}

// Reads the next piece of the range after what the buffer holds; false when none is left.
bool FileRegionLines::Fill() {
  const uint64_t from = m_bufferStart + m_buffer.size();
  if (from >= m_end) return false;
  // Keep only what is not yet consumed.
  m_buffer.erase(0, static_cast<size_t>(m_position - m_bufferStart));
  m_bufferStart = m_position;
  const uint64_t want = std::min<uint64_t>(FileRegionReader::kPiece, m_end - from);
  const size_t old = m_buffer.size();
  m_buffer.resize(old + want);
  m_file.Seek(static_cast<int64_t>(from), SeekOrigin::Begin);
  const uint32_t got = m_file.Read(m_buffer.data() + old, static_cast<uint32_t>(want));
  // A short read must not leave filler bytes behind.
  m_buffer.resize(old + got);
  // The file is shorter than the range; moving the end stops further attempts.
  if (got == 0) m_end = from;
  return got > 0;
}

bool FileRegionLines::Next(std::string& line) {
  if (m_position >= m_end) return false;
  m_lineStart = m_position;
  for (;;) {
    // Worked out anew each round, because Fill moves the buffer and leaves held dangling.
    const size_t offset = static_cast<size_t>(m_position - m_bufferStart);
    const std::string_view held = std::string_view(m_buffer).substr(offset);
    const size_t lf = held.find('\n');
    if (lf != std::string_view::npos && lf < kMaxLine) {
      line.assign(held.substr(0, lf));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // For "ab\r\n" lf is 3: the line is "ab" and the position moves by 4.
      m_position += lf + 1;
      m_hadEnd = true;
      return true;
    }
    // Fill runs only while less than kMaxLine is held, which bounds the buffer. Otherwise the line
    // is cut, or ends with the range.
    if (held.size() >= kMaxLine || !Fill()) {
      const size_t take = std::min(held.size(), kMaxLine);
      if (take == 0) return false;
      // Taken from the buffer again, since a Fill that failed may still have shifted it.
      const std::string_view now = std::string_view(m_buffer).substr(static_cast<size_t>(m_position - m_bufferStart), take);
      line.assign(now);
      m_position += take;
      m_hadEnd = false;
      return true;
    }
  }
}

}  // namespace taruvo
