// Hostile indexes never make the reader allocate more than a small multiple
// of the file: the largest single allocation while reading is recorded by
// this test program's operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/archive/CArchive.h"
#include "store/files/IndexFile.h"

namespace {

std::atomic<size_t> g_largestAllocation{0};

[[maybe_unused]] void* Allocate(size_t size) {
  size_t largest = g_largestAllocation.load(std::memory_order_relaxed);
  while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// ThreadSanitizer's runtime defines operator new itself, so under it the
// program keeps that one and the test is skipped.
#if defined(__SANITIZE_THREAD__)
#define TARUVO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARUVO_THREAD_SANITIZER 1
#endif
#endif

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

namespace taruvo {
namespace {

std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(IndexAllocationTest, HostileCountsAllocateNoMoreThanTheFileHolds) {
#if defined(TARUVO_THREAD_SANITIZER)
  GTEST_SKIP() << "operator new belongs to the thread sanitizer";
#endif
  // The recording operator new is the one in use.
  g_largestAllocation = 0;
  (void)std::make_unique<char[]>(12345);
  ASSERT_GE(g_largestAllocation.load(), 12345u);
  // Version, position, then a count and some bytes that pretend to follow.
  const std::string filler(1000, '\x01');
  struct Case {
    const char* name;
    std::string image;
  };
  const Case cases[] = {
      {"record count 0x7FFFFFFF", std::string("\x05\x00", 2) + Le32(0) + Le32(0x7FFFFFFF) + filler},
      {"record count 0x7FFFFFFF, version 2", std::string("\x02\x00", 2) + Le32(0) + Le32(0x7FFFFFFF) + filler},
      {"order count 2^32 escaped", std::string("\x05\x00", 2) + Le32(0) + Le32(0) + Le32(0) +
                                       std::string("\xFF\xFF", 2) + Le32(0xFFFFFFFF) +
                                       std::string(8, '\xFF') + filler},
      {"order count 70,000 for no records", std::string("\x05\x00", 2) + Le32(0) + Le32(0) + Le32(0) +
                                                std::string("\xFF\xFF", 2) + Le32(70000) + filler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool threading : {false, true}) {
      g_largestAllocation = 0;
      bool refused = false;
      try {
        CArchive ar = CArchive::ForLoading(c.image);
        (void)LoadIndex(ar, threading);
      } catch (const CArchiveException&) {
        refused = true;
      }
      EXPECT_TRUE(refused);
      EXPECT_LE(g_largestAllocation.load(), 2 * c.image.size() + 4096);
    }
  }
}

}  // namespace
}  // namespace taruvo
