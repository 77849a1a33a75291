// Chunked copying between CXXFile objects.
#include "foundation/CopyBuffer.h"

#include <algorithm>
#include <cassert>

#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"

namespace taruvo {

// No memory is taken here; the first copy allocates the chunk.
CopyBuffer::CopyBuffer(uint32_t chunkSize) : m_chunkSize(chunkSize) { assert(chunkSize > 0); }

CopyBuffer::~CopyBuffer() = default;

uint8_t* CopyBuffer::Buffer() {
  if (!m_buffer) m_buffer = std::make_unique<uint8_t[]>(m_chunkSize);
  return m_buffer.get();
}

uint64_t CopyBuffer::CopyStream(CXXFile& destination, CXXFile& source, uint64_t offset, uint64_t count) {
  uint8_t* buffer = Buffer();
  source.Seek(static_cast<int64_t>(offset), 0);
  uint64_t total = 0;
  while (total < count) {
    // The remainder is compared in 64 bits, and the minimum fits 32 bits, so the cast loses
    // nothing. With 32,768-byte chunks a count of 70,000 is asked for as 32,768, 32,768 and 4,464.
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(count - total, m_chunkSize));
    const uint32_t got = source.Read(buffer, want);
    if (got > 0) {
      destination.Write(buffer, got);
      total += got;
    }
    // A short read counts as the source's end; its bytes are already written and in the total.
    if (got < want) break;
  }
  return total;
}

bool CopyBuffer::CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
  CXXFile in(65536);
  if (!in.Open(source, CFileMode::modeRead | CFileMode::shareDenyWrite)) return false;
  CXXFile out(65536);
  if (!out.Open(destination, CFileMode::modeCreate | CFileMode::modeWrite)) return false;
  out.SetLength(0);
  const uint64_t length = in.GetLength();
  const uint64_t copied = CopyStream(out, in, 0, length);
  out.Close();
  in.Close();
  // On false the destination still holds whatever was copied.
  return copied == length;
}

}  // namespace taruvo
