// Hostile indexes never make the reader allocate more than a small multiple
// of the file: the largest single allocation while reading is recorded by
// this test program's operator new (tests/support/memory).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/archive/CArchive.h"
#include "store/files/IndexFile.h"
#include "tests/support/memory/AllocationCeiling.h"

namespace taruvo {
namespace {

std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(IndexAllocationTest, HostileCountsAllocateNoMoreThanTheFileHolds) {
  if (!test::AllocationCeilingAvailable()) GTEST_SKIP() << "operator new belongs to the thread sanitizer";
  // The recording operator new is the one in use, at every optimisation level.
  ASSERT_TRUE(test::AllocationsAreRecorded());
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
      test::ResetLargestAllocation();
      bool refused = false;
      try {
        CArchive ar = CArchive::ForLoading(c.image);
        (void)LoadIndex(ar, threading);
      } catch (const CArchiveException&) {
        refused = true;
      }
      EXPECT_TRUE(refused);
      EXPECT_LE(test::LargestAllocation(), 2 * c.image.size() + 4096);
    }
  }
}

}  // namespace
}  // namespace taruvo
