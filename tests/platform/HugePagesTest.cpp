// Large working arrays in mappings of whole huge pages: aligned, writable to
// their last byte, handed back whole, and usable as a vector's storage.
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

}  // namespace
}  // namespace taruvo
