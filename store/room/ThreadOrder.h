// The thread view of a room from its records' parent ids: each record's
// parent index, the pre-order of the forest and each position's depth.
// Built without recursion and without walking chains, so a reply chain of
// any depth and parent links that would form a cycle cost linear time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CArticleNumberConverter;

struct ThreadView {
  // Record index of each record's parent, -1 when it has none in the room.
  std::vector<int32_t> parentIndex;
  // Record indices in thread-view order, and the depth at each position
  // (0 for a thread's root).
  std::vector<uint32_t> threadOrder;
  std::vector<uint32_t> threadDepth;
};

// Builds the view of records (ascending ids) placed in the given display
// order. A record whose parent is not in the room becomes a root with
// parent 0 and distance 65535 (so the next extraction looks again); a record
// whose link would close a cycle (its own id included) stays a root with its
// parent id kept. Roots follow the display order, and so do the children of
// one parent. Whether any record was changed.
bool BuildThreadView(std::vector<MAILADDATA>& records, std::span<const uint32_t> order, ThreadView& view);

// After articles moved into another room got new ids: each record's parent
// id becomes the parent's new id; a parent that did not move along becomes 0
// with distance 65535.
void RemapParentIds(const CArticleNumberConverter& converter, std::span<MAILADDATA> records);

// Positions [first, last) of the thread order covering the subtree whose
// root stands at position, or the whole thread holding that position.
struct PositionRange {
  size_t first = 0;
  size_t last = 0;
};
PositionRange SubtreeRange(std::span<const uint32_t> depth, size_t position);
PositionRange ThreadRange(std::span<const uint32_t> depth, size_t position);

}  // namespace taruvo
