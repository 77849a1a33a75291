// Large working arrays in mappings of whole huge pages: aligned, writable to
// their last byte, handed back whole, usable as a vector's storage, and kept
// in a pool from one run to the next.
#include "platform/files/HugePages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <numeric>
#include <vector>

namespace taruvo {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Whether the page at address is mapped in this process.
bool Mapped(const void* address) {
  const auto page = reinterpret_cast<uintptr_t>(address) & ~(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
  unsigned char resident = 0;
  return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

TEST(HugePagesTest, LargeBlocksAreAlignedWritableAndHandedBackWhole) {
  const struct {
    const char* name;
    size_t bytes;
    bool ownMapping;
  } rows[] = {{"below one huge page: the heap", kHugePage - 1, false},
              {"exactly one huge page", kHugePage, true},
              {"a byte more than one", kHugePage + 1, true},
              {"several and a half", 5 * kHugePage + kHugePage / 2, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto* block = static_cast<unsigned char*>(AllocateLarge(row.bytes));
    ASSERT_NE(block, nullptr);
    if (row.ownMapping) EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u);
    block[0] = 1;
    block[row.bytes / 2] = 2;
    block[row.bytes - 1] = 3;
    EXPECT_EQ(block[0] + block[row.bytes / 2] + block[row.bytes - 1], 6);
    FreeLarge(block, row.bytes);
    if (row.ownMapping) {
      EXPECT_FALSE(Mapped(block));
      EXPECT_FALSE(Mapped(block + row.bytes - 1));
    }
  }
}

TEST(HugePagesTest, AVectorGrowsAcrossMappingsKeepingItsValues) {
  std::vector<uint32_t, LargeArrayAllocator<uint32_t>> values;
  values.reserve(1000);
  // Past one huge page of values, so the storage moves from the heap to a
  // mapping and then to a larger one.
  const size_t count = 3 * kHugePage / sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) values.push_back(i);
  ASSERT_EQ(values.size(), count);
  EXPECT_EQ(std::accumulate(values.begin(), values.end(), uint64_t{0}), uint64_t{count} * (count - 1) / 2);
  EXPECT_EQ(values[count - 1], count - 1);
  values.clear();
  values.shrink_to_fit();
  EXPECT_EQ(values.capacity(), 0u);
}

TEST(HugePagesTest, APoolReusesGivenBlocksAndTrimsThoseNoRunGaveBack) {
  LargeBlockPool pool;
  auto* first = static_cast<unsigned char*>(pool.Take(3 * kHugePage / 2));
  first[0] = 7;
  pool.Give(first, 3 * kHugePage / 2);
  EXPECT_EQ(pool.KeptBytes(), 2 * kHugePage);
  // The kept block serves a request it fits; a larger one gets its own.
  auto* again = static_cast<unsigned char*>(pool.Take(2 * kHugePage));
  EXPECT_EQ(again, first);
  auto* larger = static_cast<unsigned char*>(pool.Take(3 * kHugePage));
  EXPECT_NE(larger, first);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  larger[3 * kHugePage - 1] = 1;
  pool.Give(again, 2 * kHugePage);
  pool.Give(larger, 3 * kHugePage);
  pool.Trim();
  EXPECT_EQ(pool.KeptBytes(), 5 * kHugePage);

  // A run that takes only the smaller block (the smallest that fits):
  // the larger one, not given back since, is handed back by the next Trim.
  auto* taken = static_cast<unsigned char*>(pool.Take(kHugePage));
  EXPECT_EQ(taken, first);
  taken[kHugePage - 1] = 2;
  pool.Give(taken, kHugePage);
  pool.Trim();
  EXPECT_EQ(pool.KeptBytes(), 2 * kHugePage);
  EXPECT_FALSE(Mapped(larger));

  // Below a huge page the heap serves and nothing is kept.
  void* small = pool.Take(100);
  pool.Give(small, 100);
  EXPECT_EQ(pool.KeptBytes(), 2 * kHugePage);

  // A vector on the pool's memory.
  std::vector<uint32_t, LargeArrayAllocator<uint32_t>> values{LargeArrayAllocator<uint32_t>(&pool)};
  values.assign(kHugePage / sizeof(uint32_t), 5);
  EXPECT_EQ(values.data(), reinterpret_cast<uint32_t*>(first));
  EXPECT_EQ(std::accumulate(values.begin(), values.end(), uint64_t{0}), uint64_t{5} * values.size());
}

}  // namespace
}  // namespace taruvo
