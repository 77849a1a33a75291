// Asks the kernel to back a large block with huge pages before it is first
// written, so that filling tens of megabytes (a room's index records) costs
// a few hundred page faults instead of tens of thousands; and memory for
// large working arrays taken straight in whole huge pages.
#pragma once

#include <cstddef>

namespace taruvo {

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes).
// Only a hint: blocks below 2 MiB and refusals are ignored.
void AdviseHugePages(const void* data, size_t bytes);

// Memory for a working array of bytes: from 2 MiB on, a mapping of its own
// aligned to 2 MiB and advised huge pages, so that its first touches cost a
// fault per 2 MiB whatever state the heap is in; below that, from the heap.
// Throws std::bad_alloc. FreeLarge takes the same size back.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* data, size_t bytes) noexcept;

// An allocator for large working arrays (see AllocateLarge): one
// allocation of a vector reserved up front is one aligned mapping.
template <typename T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U>& /*other*/) {}  // NOLINT: allocators convert implicitly
  T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* data, size_t n) noexcept { FreeLarge(data, n * sizeof(T)); }
  friend bool operator==(const LargeArrayAllocator& /*a*/, const LargeArrayAllocator& /*b*/) { return true; }
};

}  // namespace taruvo
