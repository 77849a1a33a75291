// Huge-page advice through madvise, and aligned mappings for large arrays.
#include "platform/files/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <vector>

namespace taruvo {

namespace {

constexpr uintptr_t kHugePage = kHugePageBytes;

// The mask works because a huge page is a power of two: 3 MiB becomes 4 MiB, and 4 MiB stays as it
// is.
size_t RoundedUp(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void AdviseHugePages(const void* data, size_t bytes) {
  const auto begin = reinterpret_cast<uintptr_t>(data);
  // The start rounds up and the end down, so memory outside the block is never advised: a block
  // from 1 MiB to 7 MiB gives 2 MiB to 6 MiB, and one from 1 MiB to 3 MiB gives nothing.
  const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (begin + bytes) & ~(kHugePage - 1);
  if (data == nullptr || end <= first) return;
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void* AllocateLarge(size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes == 0 ? 1 : bytes);
  const size_t size = RoundedUp(bytes);
  // One huge page more than needed, so that an aligned start lies inside;
  // the ends outside it are handed back.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > begin) munmap(mapped, aligned - begin);
  // What is left of the spare huge page after the head is cut: a mapping that starts 0.5 MiB past
  // a boundary loses 1.5 MiB in front and 0.5 MiB here; an aligned one loses 2 MiB here.
  const uintptr_t tail = begin + size + kHugePage - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* data, size_t bytes) noexcept {
  if (data == nullptr) return;
  // The size alone tells heap memory from a mapping, so it must fall on the same side of this
  // limit as it did in AllocateLarge.
  if (bytes < kHugePage) {
    ::operator delete(data);
    return;
  }
  munmap(data, RoundedUp(bytes));
}

LargeBlockPool::~LargeBlockPool() {
  for (const Block& block : m_kept) FreeLarge(block.data, block.bytes);
  // Blocks still lent are unmapped too, so whatever uses them must be gone before the pool is.
  for (const Block& block : m_lent) FreeLarge(block.data, block.bytes);
}

void* LargeBlockPool::Take(size_t bytes) {
  if (bytes < kHugePage) return AllocateLarge(bytes);
  const size_t size = RoundedUp(bytes);
  size_t best = m_kept.size();
  for (size_t i = 0; i < m_kept.size(); ++i) {
    // An index of m_kept.size() means that nothing has fitted yet; among equal sizes the earliest
    // wins.
    if (m_kept[i].bytes >= size && (best == m_kept.size() || m_kept[i].bytes < m_kept[best].bytes)) best = i;
  }
  // A kept block may be larger than asked for: the pool notes its real
  // size, which the one giving it back does not know.
  m_lent.reserve(m_lent.size() + 1);
  // With the room reserved above, neither push_back below can throw and lose track of a block.
  if (best == m_kept.size()) {
    void* data = AllocateLarge(size);
    m_lent.push_back(Block{data, size, false});
    return data;
  }
  const Block block = m_kept[best];
  m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(best));
  m_lent.push_back(block);
  return block.data;
}

void LargeBlockPool::Give(void* data, size_t bytes) noexcept {
  if (data == nullptr) return;
  if (bytes < kHugePage) {
    FreeLarge(data, bytes);
    return;
  }
  // Only a fallback, for a block not found in m_lent: a 6 MiB block lent for a 3 MiB request must
  // return as 6 MiB, not 4 MiB.
  size_t size = RoundedUp(bytes);
  for (size_t i = 0; i < m_lent.size(); ++i) {
    if (m_lent[i].data != data) continue;
    size = m_lent[i].bytes;
    m_lent[i] = m_lent.back();
    m_lent.pop_back();
    break;
  }
  try {
    // Growing the list may throw, which must not leave a noexcept method, so the block is then
    // unmapped instead.
    m_kept.push_back(Block{data, size, true});
  } catch (...) {
    FreeLarge(data, size);
    return;
  }
  (void)madvise(data, size, MADV_FREE);
}

void LargeBlockPool::Trim() noexcept {
  size_t kept = 0;
  for (Block& block : m_kept) {
    if (!block.given) {
      FreeLarge(block.data, block.bytes);
      continue;
    }
    // A block thus survives the first Trim after its return and goes at the next, unless it was
    // taken and given back in between.
    block.given = false;
    m_kept[kept++] = block;
  }
  m_kept.resize(kept);
}

size_t LargeBlockPool::KeptBytes() const {
  size_t bytes = 0;
  for (const Block& block : m_kept) bytes += block.bytes;
  return bytes;
}

}  // namespace taruvo
