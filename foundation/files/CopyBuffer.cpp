/*
 * Copies part of an open file or a whole file by path. CopyStream passes views of the source's own
 * block to the destination, while CopyFile moves chunks through the buffer this object allocates
 * on first use and keeps. Both treat a short read as the end of the source.
 */
#include "foundation/files/CopyBuffer.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "foundation/files/CCFile.h"

namespace taruvo {

namespace {

// Moves up to count bytes chunk by chunk; stops early when a read comes back short.
template <typename Read, typename Write>
uint64_t CopyChunks(uint8_t* buffer, uint32_t chunkSize, uint64_t count, Read read, Write write) {
  uint64_t copied = 0;
  while (copied < count) {
    // With chunks of 32768, a count of 70000 is read as 32768, 32768 and 4464.
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(count - copied, chunkSize));
    const uint32_t got = read(buffer, want);
    if (got > 0) {
      write(buffer, got);
      copied += got;
    }
    if (got < want) break;
  }
  return copied;
}

}  // namespace

CopyBuffer::CopyBuffer(uint32_t chunkSize) : m_chunkSize(chunkSize) { assert(chunkSize > 0); }

uint8_t* CopyBuffer::Buffer() {
  if (!m_buffer) m_buffer = std::make_unique<uint8_t[]>(m_chunkSize);
  return m_buffer.get();
}

uint64_t CopyBuffer::CopyStream(CXXFile& destination, CXXFile& source, uint64_t sourceOffset, uint64_t count,
                                const std::function<void(const uint8_t* bytes, uint32_t count)>& seen) {
  source.Seek(static_cast<int64_t>(sourceOffset), SeekOrigin::Begin);
  // The bytes go from the source's block straight to the destination, a
  // view at a time, not through this buffer: one copy fewer of every byte.
  const auto blockSize = static_cast<uint64_t>(source.GetBlockSize());
  uint64_t copied = 0;
  while (copied < count) {
    // ReadShared refuses a range that crosses a block boundary, so each request stops there: at
    // position 4000 with 4096-byte blocks the first asks for at most 96 bytes, later ones for up
    // to a whole block.
    const uint64_t blockLeft = blockSize - source.GetPosition() % blockSize;
    const auto want = static_cast<uint32_t>(std::min(count - copied, blockLeft));
    const std::optional<CXXFile::SharedBytes> piece = source.ReadShared(want);
    if (!piece) break;
    if (piece->size > 0) {
      if (seen) seen(piece->data, piece->size);
      destination.Write(piece->data, piece->size);
      copied += piece->size;
    }
    if (piece->size < want) break;
  }
  return copied;
}

bool CopyBuffer::CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
  CCFile in;
  CCFile out;
  // The source is opened first, so a missing source does not cost the destination its content.
  if (!in.Open(source, CCFile::modeRead)) return false;
  if (!out.Open(destination, CCFile::modeCreate | CCFile::modeWrite)) return false;
  out.SetLength(0);
  const uint64_t length = in.GetLength();
  in.SeekToBegin();
  const uint64_t copied = CopyChunks(
      Buffer(), m_chunkSize, length, [&](uint8_t* b, uint32_t n) { return in.Read(b, n); },
      [&](const uint8_t* b, uint32_t n) { out.Write(b, n); });
  in.Close();
  out.Close();
  // The length was taken before copying, so a source that turns out shorter gives false; the part
  // already copied stays in the destination.
  return copied == length;
}

}  // namespace taruvo
