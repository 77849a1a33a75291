// Asks the kernel to back a large block with huge pages before it is first
// written, so that filling tens of megabytes (a room's index records) costs
// a few hundred page faults instead of tens of thousands; and memory for
// large working arrays taken straight in whole huge pages.
#pragma once

#include <cstddef>
#include <vector>

namespace taruvo {

// The size of a huge page on the machines the program runs on.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes).
// Only a hint: blocks below 2 MiB and refusals are ignored.
void AdviseHugePages(const void* data, size_t bytes);

// Memory for a working array of bytes: from 2 MiB on, a mapping of its own
// aligned to 2 MiB and advised huge pages, so that its first touches cost a
// fault per 2 MiB whatever state the heap is in; below that, from the heap.
// Throws std::bad_alloc. FreeLarge takes the same size back.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* data, size_t bytes) noexcept;

// Large blocks kept for reuse from one run of a piece of work to the next
// (a room's threading), so that a later run writes memory already mapped
// instead of faulting in pages the kernel must first zero. A block given
// back is kept with MADV_FREE: the kernel may take its pages back when it
// needs memory (a later use then faults them in again, zeroed), and until
// then they are reused as they are, their contents unspecified. Trim hands
// back the blocks no run has given back since the last Trim, so the pool
// holds at most what one run used; the destructor hands back all.
class LargeBlockPool {
 public:
  LargeBlockPool() = default;
  ~LargeBlockPool();
  LargeBlockPool(const LargeBlockPool&) = delete;
  LargeBlockPool& operator=(const LargeBlockPool&) = delete;

  // The smallest kept block of at least bytes, else a new one
  // (AllocateLarge). Throws std::bad_alloc.
  void* Take(size_t bytes);
  // Keeps a block taken from this pool, bytes being the size asked for
  // (below 2 MiB: freed at once).
  void Give(void* data, size_t bytes) noexcept;
  void Trim() noexcept;
  // Bytes of the blocks kept.
  size_t KeptBytes() const;

 private:
  struct Block {
    void* data;
    size_t bytes;  // whole huge pages
    bool given;    // given back since the last Trim
  };
  std::vector<Block> m_kept;
  std::vector<Block> m_lent;  // taken and not yet given back, with their real sizes
};

// An allocator for large working arrays (see AllocateLarge): one
// allocation of a vector reserved up front is one aligned mapping, taken
// from the pool when one is given.
template <typename T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  explicit LargeArrayAllocator(LargeBlockPool* pool) : pool(pool) {}
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U>& other) : pool(other.pool) {}  // NOLINT: allocators convert implicitly
  T* allocate(size_t n) {
    return static_cast<T*>(pool != nullptr ? pool->Take(n * sizeof(T)) : AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* data, size_t n) noexcept {
    if (pool != nullptr) {
      pool->Give(data, n * sizeof(T));
    } else {
      FreeLarge(data, n * sizeof(T));
    }
  }
  friend bool operator==(const LargeArrayAllocator& a, const LargeArrayAllocator& b) { return a.pool == b.pool; }

  LargeBlockPool* pool = nullptr;
};

}  // namespace taruvo
