// Piece and line readers over a range of a CXXFile.
#include "codec/region/FileRegion.h"

#include <algorithm>

#include "codec/region/StoreFormView.h"
#include "foundation/files/CXXMemFile.h"

namespace taruvo {

namespace {

// The part of bytes in [start, end), ending early where bytes end.
std::string_view RangeOf(std::string_view bytes, uint64_t start, uint64_t end) {
  if (start >= bytes.size() || end <= start) return {};
  return bytes.substr(static_cast<size_t>(start), static_cast<size_t>(std::min<uint64_t>(end, bytes.size()) - start));
}

}  // namespace

std::optional<std::string_view> BytesInMemory(CXXFile& file, uint64_t start, uint64_t end) {
  if (!file.IsOpen()) return std::nullopt;
  if (auto* const view = dynamic_cast<StoreFormView*>(&file)) return view->StoreBytes(start, end);
  auto* const memory = dynamic_cast<CXXMemFile*>(&file);
  if (memory == nullptr) return std::nullopt;
  const std::string_view bytes = memory->GetContents();
  return RangeOf(bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(bytes.size(), memory->GetLength()))), start,
                 end);
}

FileRegionReader::FileRegionReader(CXXFile& file, uint64_t start, uint64_t end, size_t piece)
    : m_file(&file), m_position(start), m_end(std::max(start, end)),
      m_inMemory(BytesInMemory(file, start, start).has_value()) {
  if (m_inMemory) {
    m_piece = piece;
  } else {
    m_buffer.resize(piece);
  }
}

std::string_view FileRegionReader::Next() {
  if (m_position >= m_end) return {};
  if (m_inMemory) {
    // A file shorter than the range ends it, as a read of nothing would.
    const uint64_t want = std::min<uint64_t>(m_piece, m_end - m_position);
    const std::string_view piece = BytesInMemory(*m_file, m_position, m_position + want).value_or(std::string_view());
    if (piece.size() < want) m_end = m_position + piece.size();
    m_position += piece.size();
    return piece;
  }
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
    : m_file(file), m_end(std::max(start, end)), m_position(start), m_memory(BytesInMemory(file, start, start)),
      m_bufferStart(start) {}

void FileRegionLines::Seek(uint64_t position) {
  m_position = std::min(position, m_end);
  if (m_position < m_bufferStart || m_position > m_bufferStart + Held().size()) {
    m_buffer.clear();
    if (m_memory) m_memory = std::string_view();
    m_bufferStart = m_position;
  }
}

// Takes the next piece of the range after what is held; false when none is
// left. Bytes in memory are taken in place (converted first where the file
// converts them as they are read), so a range of which only the first
// lines are read costs only those.
bool FileRegionLines::Fill() {
  const uint64_t from = m_bufferStart + Held().size();
  if (from >= m_end) return false;
  const uint64_t want = std::min<uint64_t>(m_nextPiece, m_end - from);
  m_nextPiece = FileRegionReader::kPiece;
  if (m_memory) {
    const size_t old = m_memory->size();
    m_memory = BytesInMemory(m_file, m_bufferStart, from + want);
    if (m_memory->size() > old) return true;
    m_end = from;
    return false;
  }
  // Keep only what is not yet consumed.
  m_buffer.erase(0, static_cast<size_t>(m_position - m_bufferStart));
  m_bufferStart = m_position;
  const size_t old = m_buffer.size();
  m_buffer.resize(old + want);
  m_file.Seek(static_cast<int64_t>(from), SeekOrigin::Begin);
  const uint32_t got = m_file.Read(m_buffer.data() + old, static_cast<uint32_t>(want));
  m_buffer.resize(old + got);
  if (got == 0) m_end = from;
  return got > 0;
}

bool FileRegionLines::Next(std::string& line) {
  if (m_position >= m_end) return false;
  m_lineStart = m_position;
  for (;;) {
    const std::string_view held = Held().substr(static_cast<size_t>(m_position - m_bufferStart));
    const size_t lf = held.substr(0, kMaxLine).find('\n');
    if (lf != std::string_view::npos) {
      line.assign(held.substr(0, lf));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      m_position += lf + 1;
      m_hadEnd = true;
      return true;
    }
    if (held.size() >= kMaxLine || !Fill()) {
      const size_t take = std::min(held.size(), kMaxLine);
      if (take == 0) return false;
      line.assign(held.substr(0, take));
      m_position += take;
      m_hadEnd = false;
      return true;
    }
  }
}

}  // namespace taruvo
