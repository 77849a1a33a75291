// Chunked fixed-size records: insertion, removal, repacking and the archive form.
#include "foundation/containers/CRecordArray.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_DYNCREATE(CRecordArray, CObject)

CRecordArray::CRecordArray(uint16_t recordSize) : m_recordSize(recordSize) {
  assert(recordSize <= kChunkBytes);
}

CRecordArray::Chunk CRecordArray::NewChunk(uint32_t records) const {
  Chunk chunk;
  Resize(chunk, records);
  return chunk;
}

// Grows like realloc would, but never past one full chunk, so that no
// allocation exceeds kChunkBytes.
void CRecordArray::Resize(Chunk& chunk, uint32_t records) const {
  const size_t bytes = static_cast<size_t>(records) * m_recordSize;
  assert(bytes <= kChunkBytes);
  // Doubling the capacity keeps repeated appends from reallocating each time; from 40,000 bytes it
  // goes to 61,440, not 80,000.
  if (bytes > chunk.bytes.capacity()) {
    chunk.bytes.reserve(std::min(std::max(bytes, chunk.bytes.capacity() * 2), kChunkBytes));
  }
  chunk.bytes.resize(bytes);
  chunk.count = records;
}

// With chunks of 3 and 2 records, index 3 is position 0 of the second chunk, or position 3 of the
// first when atEnd is set. An index beyond the records gives the chunk count as result.
size_t CRecordArray::FindChunk(uint32_t& index, bool atEnd) const {
  size_t i = 0;
  while (i < m_chunks.size() && (atEnd ? index > m_chunks[i].count : index >= m_chunks[i].count)) {
    index -= m_chunks[i].count;
    ++i;
  }
  return i;
}

uint8_t* CRecordArray::GetAt(uint32_t index) {
  const size_t i = FindChunk(index, false);
  if (i == m_chunks.size()) return nullptr;
  return m_chunks[i].bytes.data() + static_cast<size_t>(index) * m_recordSize;
}

const uint8_t* CRecordArray::GetAt(uint32_t index) const {
  return const_cast<CRecordArray*>(this)->GetAt(index);
}

void CRecordArray::Compact() {
  if (m_recordSize == 0) return;
  const size_t perChunk = RecordsPerChunk();
  const size_t needed = (m_count + perChunk - 1) / perChunk;
  // Repacking starts above needed + 10 chunks or above three times needed, whichever is lower: at
  // 4 chunks where 1 would do, at 31 where 20 would do.
  if (m_chunks.size() <= needed + 10 && m_chunks.size() <= 3 * needed) return;

  std::deque<Chunk> packed;
  Chunk pending;
  for (Chunk& old : m_chunks) {
    // A full chunk can move over whole only while nothing is pending; otherwise its records must
    // be copied behind the pending ones to keep their order.
    if (pending.count == 0 && old.count == perChunk) {
      packed.push_back(std::move(old));
      continue;
    }
    size_t taken = 0;
    while (taken < old.count) {
      if (pending.count == 0) pending.bytes.reserve(perChunk * m_recordSize);
      const size_t n = std::min<size_t>(old.count - taken, perChunk - pending.count);
      const uint8_t* from = old.bytes.data() + taken * m_recordSize;
      pending.bytes.insert(pending.bytes.end(), from, from + n * m_recordSize);
      pending.count += static_cast<uint32_t>(n);
      taken += n;
      // The exchange leaves pending empty, so the next pass reserves a new full chunk.
      if (pending.count == perChunk) packed.push_back(std::exchange(pending, Chunk{}));
    }
    old.bytes = {};
  }
  if (pending.count > 0) {
    pending.bytes.shrink_to_fit();
    packed.push_back(std::move(pending));
  }
  m_chunks = std::move(packed);
}

uint8_t* CRecordArray::Add() { return InsertAt(m_count); }

uint8_t* CRecordArray::InsertAt(uint32_t index) {
  assert(m_recordSize != 0);
  if (index > m_count) return nullptr;
  // Must come before the search and the count change: it moves chunk boundaries and works from the
  // number of records stored now.
  Compact();
  ++m_count;
  if (m_chunks.empty()) {
    m_chunks.push_back(NewChunk(1));
    return m_chunks.front().bytes.data();
  }
  uint32_t pos = index;
  const size_t i = FindChunk(pos, true);
  // A boundary index belongs to the earlier chunk here, so position 0 comes up just for index 0,
  // and appending reaches the last chunk.
  if (pos == 0) {
    auto it = m_chunks.insert(m_chunks.begin() + i, NewChunk(1));
    return it->bytes.data();
  }
  Chunk& chunk = m_chunks[i];
  if (pos == chunk.count) {
    // A record that would not fit the chunk limit starts a new chunk.
    if (static_cast<size_t>(chunk.count + 1) * m_recordSize > kChunkBytes) {
      auto it = m_chunks.insert(m_chunks.begin() + i + 1, NewChunk(1));
      return it->bytes.data();
    }
    Resize(chunk, chunk.count + 1);
    return chunk.bytes.data() + static_cast<size_t>(pos) * m_recordSize;
  }
  // Inside the chunk: the records from pos on move to a chunk of their own.
  Chunk tail = NewChunk(chunk.count - pos);
  std::memcpy(tail.bytes.data(), chunk.bytes.data() + static_cast<size_t>(pos) * m_recordSize,
              tail.bytes.size());
  // Position pos stays in this chunk as the new record, still holding the moved record's old bytes
  // until the caller fills it. Inserting at 2 of 5 leaves 0, 1 and the new slot here, with the old
  // 2 to 4 in the tail.
  Resize(chunk, pos + 1);
  m_chunks.insert(m_chunks.begin() + i + 1, std::move(tail));
  // Looked up again because inserting into the deque invalidates the chunk reference.
  return m_chunks[i].bytes.data() + static_cast<size_t>(pos) * m_recordSize;
}

void CRecordArray::RemoveAt(uint32_t index) {
  if (index >= m_count) return;
  Compact();
  uint32_t pos = index;
  const size_t i = FindChunk(pos, false);
  Chunk& chunk = m_chunks[i];
  // The records behind the removed one get their own chunk: removing 2 of 5 leaves 0 and 1 here
  // and moves 3 and 4.
  if (pos + 1 < chunk.count) {
    Chunk tail = NewChunk(chunk.count - pos - 1);
    std::memcpy(tail.bytes.data(), chunk.bytes.data() + static_cast<size_t>(pos + 1) * m_recordSize,
                tail.bytes.size());
    m_chunks.insert(m_chunks.begin() + i + 1, std::move(tail));
  }
  // m_chunks[i] again: the insertion may have moved the chunks.
  if (pos == 0) {
    // No empty chunk may stay, since InsertAt and FindChunk count on at least one record in each.
    m_chunks.erase(m_chunks.begin() + i);
  } else {
    Resize(m_chunks[i], pos);
  }
  --m_count;
}

void CRecordArray::RemoveAll() {
  m_chunks.clear();
  m_count = 0;
}

// ---- archive form

void CRecordArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(m_recordSize);
    ar.WriteU32(m_count);
    // Chunk boundaries are not stored, so a loaded array may be divided differently.
    for (const Chunk& chunk : m_chunks) ar.WriteBytes(chunk.bytes.data(), chunk.bytes.size());
    return;
  }
  const uint16_t storedSize = ar.ReadU16();
  const uint32_t count = ar.ReadU32();
  if (storedSize == 0 || storedSize > kChunkBytes) ar.Fail(CArchiveException::genericException);
  // Dividing avoids an overflowing product, and needs the zero check above first. With 100 bytes
  // left and 32-byte records, at most 3 are accepted.
  if (count > ar.BytesLeft() / storedSize) ar.Fail(CArchiveException::endOfFile);
  if (count > UINT32_MAX - m_count) ar.Fail(CArchiveException::genericException);
  if (m_recordSize == 0 || m_recordSize == storedSize) {
    m_recordSize = storedSize;
    LoadSameSize(ar, count);
  } else if (!KeepsRecordsOfOtherSize()) {
    // Steps over the records so that the archive stands at whatever follows them.
    for (uint32_t i = 0; i < count; ++i) (void)ar.ReadView(storedSize);
  } else {
    LoadOtherSize(ar, storedSize, count);
  }
}

void CRecordArray::LoadSameSize(CArchive& ar, uint32_t count) {
  // Loaded records start new chunks even if the last existing one has room. At 100 bytes each, 614
  // fit a chunk, so 1,500 records load as 614, 614 and 272.
  const size_t perChunk = RecordsPerChunk();
  uint32_t remaining = count;
  while (remaining > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(remaining, perChunk));
    Chunk chunk = NewChunk(n);
    ar.ReadBytes(chunk.bytes.data(), chunk.bytes.size());
    m_chunks.push_back(std::move(chunk));
    // Counted chunk by chunk, so that the count matches the chunks held if a later read throws.
    m_count += n;
    remaining -= n;
  }
}

// Records of another size are read one by one into records of this array's
// size: cut at its end, or padded with zero bytes.
void CRecordArray::LoadOtherSize(CArchive& ar, uint16_t storedSize, uint32_t count) {
  std::vector<uint8_t> record(storedSize);
  for (uint32_t i = 0; i < count; ++i) {
    ar.ReadBytes(record.data(), record.size());
    uint8_t* target = Add();
    // An 8-byte record loaded into 12 bytes gets 4 zero bytes; a 12-byte one loaded into 8 loses
    // its last 4.
    const size_t kept = std::min<size_t>(storedSize, m_recordSize);
    std::memcpy(target, record.data(), kept);
    std::memset(target + kept, 0, m_recordSize - kept);
  }
}

}  // namespace taruvo
