/*
 * Serves reads, writes and line reads from one buffered block, with a position and a logical
 * length kept here. LoadBlock makes the block under m_position current and first writes the old
 * one back if it is dirty; transfers of more than two blocks flush and drop the block and go
 * around it. File bytes pass through RawRead and RawWrite, which apply the scrambling and turn a
 * failure into a CFileException. ReadShared lends out the block itself, so OwnBlock has to run
 * before the block's bytes change.
 */
#include "foundation/files/CXXFile.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "foundation/files/ByteScramble.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

namespace {

// Scrambled data goes to the disk through a side buffer of this size, so the
// caller's bytes are never changed.
constexpr uint32_t kScrambleChunk = 65536;

}  // namespace

CXXFile::CXXFile(int32_t blockSize, RawFileOpener opener)
    : m_opener(std::move(opener)),
      m_blockSize(blockSize),
      m_block(std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(blockSize))) {
  // Not zeroed: only the first m_valid bytes of the block are ever read or
  // written back, and a gap below them is zeroed when a write makes it.
  assert(blockSize > 0);
}

CXXFile::~CXXFile() { CloseQuietly(); }

bool CXXFile::Open(const std::filesystem::path& path, uint32_t mode, bool scramble) {
  // The earlier file is closed before the new one is tried, so a failed Open leaves the object
  // closed. The new storage stays in a local until its size is known; a failure before that only
  // discards the local.
  CloseQuietly();
  std::unique_ptr<RawFile> raw = m_opener(path, mode);
  if (raw == nullptr) return false;
  const std::optional<uint64_t> size = raw->Size();
  if (!size) return false;
  if (scramble && !m_scrambleBuffer) m_scrambleBuffer = std::make_unique<uint8_t[]>(kScrambleChunk);
  m_scramble = scramble;
  m_raw = std::move(raw);
  m_fileName = path;
  m_position = 0;
  m_length = *size;
  DropBlock();
  m_dirty = false;
  return true;
}

void CXXFile::Close() {
  if (!m_raw) return;
  try {
    FlushBlock();
  } catch (...) {
    CloseRaw();
    throw;
  }
  CloseRaw();
}

void CXXFile::CloseQuietly() {
  if (!m_raw) return;
  try {
    FlushBlock();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taruvo: last block not written: %s\n", e.what());
  }
  CloseRaw();
}

void CXXFile::CloseRaw() {
  m_raw.reset();
  // Bytes that could not be written are given up here; a flag left set would outlive the file they
  // belong to. Position and length keep their last values until the next Open.
  m_dirty = false;
  DropBlock();
}

void CXXFile::DropBlock() {
  // Forgets the block without writing it, so callers flush first or mean to lose the changes. The
  // next LoadBlock then fetches its block from the file again.
  m_currentBlock = kNoBlock;
  m_valid = 0;
}

uint32_t CXXFile::Read(void* buffer, uint32_t count) {
  const uint64_t blockSize = static_cast<uint64_t>(m_blockSize);
  if (count > 2 * blockSize) {
    // The storage must hold the buffered changes before it is read directly, or the caller would
    // get the old bytes. Exactly two blocks still go through the buffer.
    FlushBlock();
    DropBlock();
    const uint32_t got = RawRead(m_position, buffer, count);
    m_position += got;
    return got;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count && m_position < m_length) {
    LoadBlock(true);
    const uint64_t offset = m_position - BlockStart();
    // The file can be shorter than our length when someone else cut it.
    if (offset >= static_cast<uint64_t>(m_valid)) break;
    // Three limits apply: the bytes the block really holds, what the caller still wants, and the
    // logical length, which can end before the valid bytes do if the file has grown meanwhile.
    const uint64_t piece = std::min({static_cast<uint64_t>(m_valid) - offset,
                                     static_cast<uint64_t>(count - done), m_length - m_position});
    std::memcpy(out + done, m_block.get() + offset, piece);
    done += static_cast<uint32_t>(piece);
    m_position += piece;
  }
  return done;
}

std::optional<CXXFile::SharedBytes> CXXFile::ReadShared(uint32_t count) {
  const uint64_t offset = m_position % static_cast<uint64_t>(m_blockSize);
  // The range must end inside the block the position is in. With 4096-byte blocks and the position
  // at 4000, a count of 96 is served and 97 gives nullopt. At the end of the file the result is an
  // empty view instead, so callers can tell the two apart.
  if (count == 0 || offset + count > static_cast<uint64_t>(m_blockSize)) return std::nullopt;
  SharedBytes bytes;
  if (m_position >= m_length) return bytes;
  LoadBlock(true);
  // The file can be shorter than our length when someone else cut it.
  if (offset >= static_cast<uint64_t>(m_valid)) return bytes;
  const uint64_t piece = std::min({static_cast<uint64_t>(m_valid) - offset, static_cast<uint64_t>(count), m_length - m_position});
  // Sharing ownership raises the use count, which makes OwnBlock switch to a new block before the
  // next change or load; the view's bytes stay as they are.
  bytes.owner = m_block;
  bytes.data = m_block.get() + offset;
  bytes.size = static_cast<uint32_t>(piece);
  m_position += piece;
  return bytes;
}

bool CXXFile::ReadByte(uint8_t& byte) {
  if (m_position >= m_length) return false;
  LoadBlock(true);
  const uint64_t offset = m_position - BlockStart();
  if (offset >= static_cast<uint64_t>(m_valid)) return false;
  byte = m_block[offset];
  ++m_position;
  return true;
}

void CXXFile::FillGapTo(uint64_t position) {
  if (position <= m_length) return;
  // The buffered block goes out first, so the stored file has its real end before it is
  // lengthened. Bytes added by the resize are zero in storage, not passed through the scrambling.
  FlushBlock();
  RawResize(position);
  m_length = position;
}

void CXXFile::Write(const void* buffer, uint32_t count) {
  const uint64_t blockSize = static_cast<uint64_t>(m_blockSize);
  if (count > 2 * blockSize) {
    FlushBlock();
    DropBlock();
    RawWrite(m_position, buffer, count);
    m_position += count;
    m_length = std::max(m_length, m_position);
    return;
  }
  if (count == 0) return;
  FillGapTo(m_position);
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const uint64_t offset = m_position % blockSize;
    // Each piece ends at a block boundary: with 4096-byte blocks, 200 bytes written at 4000 go out
    // as 96 and then 104.
    const uint64_t piece = std::min(blockSize - offset, static_cast<uint64_t>(count - done));
    // A piece that fills the whole block replaces it: no need to read it.
    LoadBlock(!(offset == 0 && piece == blockSize));
    OwnBlock(true);
    // FillGapTo lengthens the stored file but does not refresh a block already in memory. If that
    // block has 100 valid bytes and the write starts at offset 300, bytes 100 to 299 are filled
    // here.
    if (offset > static_cast<uint64_t>(m_valid)) {
      // Skipped bytes are stored as zero, like the bytes a longer file gets.
      const uint8_t storedZero = m_scramble ? UnscrambleByte(0) : 0;
      std::memset(m_block.get() + m_valid, storedZero, offset - static_cast<uint64_t>(m_valid));
    }
    std::memcpy(m_block.get() + offset, in + done, piece);
    m_dirty = true;
    m_valid = std::max(m_valid, static_cast<int32_t>(offset + piece));
    done += static_cast<uint32_t>(piece);
    m_position += piece;
    m_length = std::max(m_length, m_position);
  }
}

void CXXFile::WriteByte(uint8_t byte) { Write(&byte, 1); }

void CXXFile::WriteString(const char* text) {
  WriteBytes(CByteString(std::string_view(text)));
}

void CXXFile::WriteBytes(const CByteString& bytes) {
  const uint8_t* data = bytes.GetData();
  size_t left = bytes.GetLength();
  while (left > 0) {
    // Write takes a 32-bit count, so longer data goes out in several calls.
    const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(left, UINT32_MAX));
    Write(data, piece);
    data += piece;
    left -= piece;
  }
}

bool CXXFile::CollectLine(LineEnd end, Nul nul) {
  if (m_position >= m_length) return false;
  m_line.clear();
  bool endedByLf = false;
  // A line may run over several blocks, so each round appends what the current block offers until
  // an LF, the kMaxLine limit or the logical end stops it.
  while (!endedByLf && m_line.size() < kMaxLine && m_position < m_length) {
    LoadBlock(true);
    const uint64_t offset = m_position - BlockStart();
    if (offset >= static_cast<uint64_t>(m_valid)) break;
    const uint64_t available = std::min({static_cast<uint64_t>(m_valid) - offset, m_length - m_position,
                                         static_cast<uint64_t>(kMaxLine - m_line.size())});
    const char* start = reinterpret_cast<const char*>(m_block.get() + offset);
    const void* lf = std::memchr(start, '\n', available);
    // The LF itself is taken too, so the position ends up at the start of the next line.
    const uint64_t take = lf != nullptr ? static_cast<uint64_t>(static_cast<const char*>(lf) - start) + 1 : available;
    m_line.append(start, take);
    m_position += take;
    endedByLf = lf != nullptr;
  }
  // Tested before the line end is stripped: a blank line still holds its LF here and counts as a
  // line, while nothing collected means the file ended early.
  if (m_line.empty()) return false;
  if (nul == Nul::ToSpace) std::replace(m_line.begin(), m_line.end(), '\0', ' ');
  // A CR goes only together with an LF: "ab\r\n" gives "ab", but "ab\r" at the end of the file
  // keeps its CR.
  if (end == LineEnd::Strip && endedByLf) {
    m_line.pop_back();
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
  }
  return true;
}

bool CXXFile::ReadLine(std::string& line) {
  if (!CollectLine(LineEnd::Strip, Nul::ToSpace)) return false;
  line.assign(m_line);
  return true;
}

bool CXXFile::ReadLineBytes(CByteString& line) {
  if (!CollectLine(LineEnd::Strip, Nul::Keep)) return false;
  line.Assign(m_line.data(), m_line.size());
  return true;
}

bool CXXFile::ReadLineWithEnd(std::string& line) {
  if (!CollectLine(LineEnd::Keep, Nul::ToSpace)) return false;
  line.assign(m_line);
  return true;
}

bool CXXFile::ReadLineBytesWithEnd(CByteString& line) {
  if (!CollectLine(LineEnd::Keep, Nul::Keep)) return false;
  line.Assign(m_line.data(), m_line.size());
  return true;
}

uint64_t CXXFile::Seek(int64_t offset, SeekOrigin origin) {
  // Unsigned arithmetic: a position before the start wraps, as it always has.
  switch (origin) {
    case SeekOrigin::Begin: m_position = static_cast<uint64_t>(offset); break;
    case SeekOrigin::Current: m_position += static_cast<uint64_t>(offset); break;
    case SeekOrigin::End: m_position = m_length + static_cast<uint64_t>(offset); break;
  }
  return m_position;
}

void CXXFile::SetLength(uint64_t length) {
  // Pending bytes go out before the resize; a dirty block written afterwards could make a
  // shortened file longer again. The block is dropped at the end because it may hold bytes past
  // the new length.
  FlushBlock();
  RawResize(length);
  m_length = length;
  m_position = length;
  DropBlock();
}

bool CXXFile::Flush() {
  FlushBlock();
  return m_raw != nullptr && m_raw->Sync();
}

void CXXFile::StartWriteBack() {
  FlushBlock();
  if (m_raw != nullptr) m_raw->StartWriteBack();
}

uint64_t CXXFile::ForgetWritten(uint64_t from, uint64_t to) {
  // The block that holds `to` is written again as it fills: it stays.
  const uint64_t end = to / static_cast<uint64_t>(m_blockSize) * static_cast<uint64_t>(m_blockSize);
  if (m_raw == nullptr || end <= from) return from;
  FlushBlock();
  if (!m_raw->ForgetWritten(from, end - from)) throw CFileException(CFileException::hardIO, -1, m_fileName);
  return end;
}

void CXXFile::LoadBlock(bool load) {
  const uint64_t wanted = m_position / static_cast<uint64_t>(m_blockSize);
  if (wanted == m_currentBlock) return;
  // If this write-back throws, the old block stays current and dirty. Once it is dropped, a
  // failing read leaves no block current, so half-loaded bytes are never taken for the file's.
  FlushBlock();
  DropBlock();
  const uint64_t start = wanted * static_cast<uint64_t>(m_blockSize);
  OwnBlock(false);
  if (load && start < m_length) {
    m_valid = static_cast<int32_t>(RawRead(start, m_block.get(), static_cast<uint32_t>(m_blockSize)));
  }
  m_currentBlock = wanted;
  m_dirty = false;
}

void CXXFile::OwnBlock(bool keep) {
  // Only this file hands out views, on its own thread: a count of one
  // cannot rise behind its back. A view let go on another thread was read
  // before its count fell; the fence keeps this file's writes after that.
  if (m_block.use_count() == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    return;
  }
  auto own = std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(m_blockSize));
  // Bytes past m_valid have no meaning, so they are not copied.
  if (keep) std::memcpy(own.get(), m_block.get(), static_cast<size_t>(m_valid));
  m_block = std::move(own);
}

void CXXFile::FlushBlock() {
  if (!m_dirty || m_currentBlock == kNoBlock) {
    m_dirty = false;
    return;
  }
  // Only the valid bytes are written, so a short last block does not pad the file to a full block.
  RawWrite(BlockStart(), m_block.get(), static_cast<uint32_t>(m_valid));
  // Only now: a block whose write failed stays dirty, so the failure is
  // raised again by the next Flush or Close instead of being forgotten.
  m_dirty = false;
}

void CXXFile::ThrowFileError() const {
  throw CFileException(CFileException::genericException, -1, m_fileName);
}

uint32_t CXXFile::RawRead(uint64_t offset, void* buffer, uint32_t count) {
  if (!m_raw) ThrowFileError();
  const std::optional<uint32_t> got = m_raw->ReadAt(offset, buffer, count);
  // No value means the read failed; a count below the request is a normal short read, and only the
  // bytes received are unscrambled.
  if (!got) ThrowFileError();
  if (m_scramble) UnscrambleBytes(static_cast<uint8_t*>(buffer), *got);
  return *got;
}

void CXXFile::RawWrite(uint64_t offset, const void* buffer, uint32_t count) {
  if (!m_raw) ThrowFileError();
  if (!m_scramble) {
    if (!m_raw->WriteAt(offset, buffer, count)) ThrowFileError();
    return;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  for (uint32_t done = 0; done < count;) {
    // 70000 bytes go out as 65536 and then 4464. When a later chunk fails, the earlier ones are
    // already in the file.
    const uint32_t piece = std::min(count - done, kScrambleChunk);
    ScrambleBytes(in + done, m_scrambleBuffer.get(), piece);
    if (!m_raw->WriteAt(offset + done, m_scrambleBuffer.get(), piece)) ThrowFileError();
    done += piece;
  }
}

void CXXFile::RawResize(uint64_t length) {
  if (!m_raw || !m_raw->Resize(length)) ThrowFileError();
}

}  // namespace taruvo
