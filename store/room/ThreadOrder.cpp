// The thread view: parent indices, forest placement with cycle breaking
// through a union-find of the trees placed so far, and an iterative
// pre-order walk.
#include "store/room/ThreadOrder.h"

#include <algorithm>

#include "store/room/CArticleNumberConverter.h"

namespace taruvo {

namespace {

// The trees placed so far. A link from a tree's root r to a parent p closes
// a cycle exactly when p already lies in r's tree, that is when the root of
// p's tree is r.
class PlacedTrees {
 public:
  explicit PlacedTrees(size_t n) : m_up(n), m_size(n, 1), m_root(n) {
    for (size_t i = 0; i < n; ++i) m_up[i] = m_root[i] = static_cast<uint32_t>(i);
  }

  uint32_t RootOf(uint32_t node) { return m_root[Find(node)]; }

  // The tree rooted at child now hangs below parent.
  void Attach(uint32_t child, uint32_t parent) {
    uint32_t a = Find(child);
    uint32_t b = Find(parent);
    const uint32_t root = m_root[b];
    if (m_size[a] > m_size[b]) std::swap(a, b);
    m_up[a] = b;
    m_size[b] += m_size[a];
    m_root[b] = root;
  }

 private:
  uint32_t Find(uint32_t node) {
    while (m_up[node] != node) {
      m_up[node] = m_up[m_up[node]];
      node = m_up[node];
    }
    return node;
  }

  std::vector<uint32_t> m_up;
  std::vector<uint32_t> m_size;
  std::vector<uint32_t> m_root;
};

constexpr uint32_t kNone = ~uint32_t{0};

}  // namespace

bool BuildThreadView(std::vector<MAILADDATA>& records, std::span<const uint32_t> order, ThreadView& view) {
  const size_t n = records.size();
  view.parentIndex.assign(n, -1);
  view.threadOrder.clear();
  view.threadDepth.clear();
  if (n == 0) return false;

  // Records ascend by id, so a parent is found by binary search.
  for (size_t i = 0; i < n; ++i) {
    const uint32_t parentId = records[i].parentId;
    if (parentId == 0) continue;
    const auto it = std::lower_bound(records.begin(), records.end(), parentId,
                                     [](const MAILADDATA& r, uint32_t id) { return r.id < id; });
    if (it != records.end() && it->id == parentId) view.parentIndex[i] = static_cast<int32_t>(it - records.begin());
  }

  bool changed = false;
  PlacedTrees trees(n);
  std::vector<uint32_t> treeParent(n, kNone), firstChild(n, kNone), lastChild(n, kNone), nextSibling(n, kNone);
  uint32_t firstRoot = kNone;
  uint32_t lastRoot = kNone;
  for (const uint32_t r : order) {
    MAILADDATA& record = records[r];
    bool root = true;
    if (record.parentId != 0) {
      const int32_t p = view.parentIndex[r];
      if (p < 0) {
        record.parentId = 0;
        record.referenceDistance = kUnresolvedReference;
        changed = true;
      } else if (trees.RootOf(static_cast<uint32_t>(p)) != r) {
        const auto parent = static_cast<uint32_t>(p);
        treeParent[r] = parent;
        if (lastChild[parent] == kNone) {
          firstChild[parent] = r;
        } else {
          nextSibling[lastChild[parent]] = r;
        }
        lastChild[parent] = r;
        trees.Attach(r, parent);
        root = false;
      }
    }
    if (!root) continue;
    if (lastRoot == kNone) {
      firstRoot = r;
    } else {
      nextSibling[lastRoot] = r;
    }
    lastRoot = r;
  }

  view.threadOrder.reserve(n);
  view.threadDepth.reserve(n);
  uint32_t node = firstRoot;
  uint32_t depth = 0;
  while (node != kNone) {
    view.threadOrder.push_back(node);
    view.threadDepth.push_back(depth);
    if (firstChild[node] != kNone) {
      node = firstChild[node];
      ++depth;
      continue;
    }
    while (node != kNone && nextSibling[node] == kNone) {
      node = treeParent[node];
      if (node != kNone) --depth;
    }
    if (node != kNone) node = nextSibling[node];
  }
  return changed;
}

void RemapParentIds(const CArticleNumberConverter& converter, std::span<MAILADDATA> records) {
  for (MAILADDATA& record : records) {
    if (record.parentId == 0) continue;
    const uint32_t moved = converter.Lookup(record.parentId);
    if (moved != 0) {
      record.parentId = moved;
    } else {
      record.parentId = 0;
      record.referenceDistance = kUnresolvedReference;
    }
  }
}

PositionRange SubtreeRange(std::span<const uint32_t> depth, size_t position) {
  PositionRange range{position, position};
  if (position >= depth.size()) return range;
  range.last = position + 1;
  while (range.last < depth.size() && depth[range.last] > depth[position]) ++range.last;
  return range;
}

PositionRange ThreadRange(std::span<const uint32_t> depth, size_t position) {
  PositionRange range{position, position};
  if (position >= depth.size()) return range;
  while (range.first > 0 && depth[range.first] != 0) --range.first;
  range.last = position + 1;
  while (range.last < depth.size() && depth[range.last] != 0) ++range.last;
  return range;
}

}  // namespace taruvo
