// The replaced operator new of the test programs that need a ceiling.
#include "tests/support/memory/AllocationCeiling.h"

#include <atomic>
#include <cstdlib>
#include <new>

// ThreadSanitizer's runtime defines operator new itself; under it the
// program keeps that one.
#if defined(__SANITIZE_THREAD__)
#define TARUVO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARUVO_THREAD_SANITIZER 1
#endif
#endif

namespace {

std::atomic<size_t> g_largest{0};
std::atomic<size_t> g_ceiling{SIZE_MAX};
// Where the probe's pointer is published: a store no optimiser may drop.
char* volatile g_probe = nullptr;

[[maybe_unused]] void* Allocate(size_t size) {
  size_t largest = g_largest.load(std::memory_order_relaxed);
  while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
  }
  if (size > g_ceiling.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

#if !defined(TARUVO_THREAD_SANITIZER)
// Every plain form is replaced, so that each allocation and its release
// meet the same allocator.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#endif

namespace taruvo::test {

bool AllocationCeilingAvailable() {
#if defined(TARUVO_THREAD_SANITIZER)
  return false;
#else
  return true;
#endif
}

bool AllocationsAreRecorded() {
  constexpr size_t kProbe = 12345;
  ResetLargestAllocation();
  char* probe = new char[kProbe];
  g_probe = probe;
  const bool recorded = LargestAllocation() >= kProbe;
  g_probe = nullptr;
  delete[] probe;
  ResetLargestAllocation();
  return recorded;
}

size_t LargestAllocation() { return g_largest.load(); }
void ResetLargestAllocation() { g_largest = 0; }

AllocationCeiling::AllocationCeiling(size_t bytes) : m_previous(g_ceiling.exchange(bytes)) {}
AllocationCeiling::~AllocationCeiling() { g_ceiling = m_previous; }

}  // namespace taruvo::test
