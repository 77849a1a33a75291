// Many fixed-size records of raw bytes kept in chunks of at most 61,440
// bytes, so that no single allocation grows with the number of records
// (the index records of imported mail logs live in one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/archive/CObject.h"

namespace taruvo {

class CRecordArray : public CObject {
  TARUVO_DECLARE_DYNCREATE(CRecordArray)

 public:
  static constexpr size_t kChunkBytes = 61440;

  // recordSize from 1 to kChunkBytes, or 0 for an array that takes its
  // record size from the first Serialize load.
  explicit CRecordArray(uint16_t recordSize = 0);
  ~CRecordArray() override = default;

  // Stored as u16 record size, u32 count, then the records. Loading appends
  // to the array; a record size outside 1..61,440 or a count beyond the
  // bytes left raises CArchiveException before anything is allocated.
  void Serialize(CArchive& ar) override;

  // The address of a new record at the end; its bytes are not initialised.
  uint8_t* Add();
  // A new record before the one at index (at the end when index equals the
  // count); null when index is past the end. Addresses handed out earlier
  // stay valid only until the next insertion, removal or compaction.
  uint8_t* InsertAt(uint32_t index);
  // Removes one record; an index past the end does nothing.
  void RemoveAt(uint32_t index);
  void RemoveAll();
  uint32_t GetCount() const { return m_count; }

  // The record at index, or null past the end.
  uint8_t* GetAt(uint32_t index);
  const uint8_t* GetAt(uint32_t index) const;

  uint16_t GetRecordSize() const { return m_recordSize; }
  size_t GetChunkCount() const { return m_chunks.size(); }

  // Repacks the records into full chunks once insertions and removals have
  // split them into many more chunks than needed.
  void Compact();

 protected:
  // Whether a load keeps stored records of another size (cut at this
  // array's record size, or padded with zero bytes); an array that answers
  // no reads them over and keeps none.
  virtual bool KeepsRecordsOfOtherSize() const { return true; }

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;  // count × record size bytes
    uint32_t count = 0;
  };

  size_t RecordsPerChunk() const { return kChunkBytes / m_recordSize; }
  Chunk NewChunk(uint32_t records) const;
  void Resize(Chunk& chunk, uint32_t records) const;
  // The chunk holding index (index becomes the position inside it); an
  // index equal to a chunk's count belongs to that chunk when atEnd is set.
  size_t FindChunk(uint32_t& index, bool atEnd) const;
  void LoadSameSize(CArchive& ar, uint32_t count);
  void LoadOtherSize(CArchive& ar, uint16_t storedSize, uint32_t count);

  uint32_t m_count = 0;
  std::deque<Chunk> m_chunks;
  uint16_t m_recordSize;
};

}  // namespace taruvo
