// The index file of a room (LOG/L0000012.IDX): the records, the display
// order and, for rooms that keep threads, the thread view, each block
// followed by its CRC-32. Versions 2 to 5 are read (a higher version in the
// layout of 5); version 5 is written.
//
// The reader trusts nothing in the file: counts are checked against the
// bytes left before anything is allocated, every order is a permutation of
// the records, and any violation raises CArchiveException, which the store
// answers with a rebuild from the text log.
#pragma once

#include <cstdint>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CArchive;

constexpr uint16_t kIndexVersion = 5;
// View modes of a store: the flat list and the thread view.
constexpr uint32_t kFlatViewMode = 1;
constexpr uint32_t kThreadViewMode = 2;

struct IndexContents {
  // As read; always written as kIndexVersion.
  uint16_t version = kIndexVersion;
  // Row of the display order the mail window stands on.
  uint32_t position = 0;
  std::vector<MAILADDATA> records;
  // The display order: record indices, a permutation of the records.
  std::vector<uint32_t> order;
  // The thread view. Read: true when the file's thread block was read.
  // Written only when the room keeps threads and the three arrays are whole
  // (thread order and depth hold one entry per record, parent index too).
  bool hasThreadBlock = false;
  uint32_t viewMode = 1;
  std::vector<uint32_t> threadOrder;
  std::vector<uint32_t> threadDepth;
  // Record index of each record's parent, -1 for none.
  std::vector<int32_t> parentIndex;
  // Read: the room keeps threads but the file had none; every record was
  // given the thread work flag and no parent, so threads must be extracted
  // and the index written back.
  bool threadsToBuild = false;
};

// Writes the index. threading is the room's threading switch: the thread
// flag written, and whether the thread block follows.
void StoreIndex(CArchive& ar, const IndexContents& index, bool threading);

// Reads an index written by any version. Raises CArchiveException on a short
// file, a CRC mismatch, or counts and indices that do not fit the records.
// The current position, the view mode and the records' flags are kept as
// read (0x80000 cleared). The thread flag and block are read only when
// threading is on (any flag but 0 reads the block); a room without threads
// loads whatever follows its order.
IndexContents LoadIndex(CArchive& ar, bool threading);

}  // namespace taruvo
