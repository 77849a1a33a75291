// Huge-page advice through madvise, and aligned mappings for large arrays.
#include "platform/files/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace taruvo {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

size_t RoundedUp(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void AdviseHugePages(const void* data, size_t bytes) {
  const auto begin = reinterpret_cast<uintptr_t>(data);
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
  const uintptr_t tail = begin + size + kHugePage - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* data, size_t bytes) noexcept {
  if (data == nullptr) return;
  if (bytes < kHugePage) {
    ::operator delete(data);
    return;
  }
  munmap(data, RoundedUp(bytes));
}

}  // namespace taruvo
