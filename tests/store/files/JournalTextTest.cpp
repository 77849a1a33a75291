// Reading a journal file left beside a room: a file longer than any journal
// is refused before a byte of it is held in memory.
#include "store/files/JournalText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestPaths.h"
#include "tests/support/memory/AllocationCeiling.h"

namespace taruvo {
namespace {

TEST(JournalTextTest, AJournalLongerThanAnyTheStoreWritesIsRefusedUnread) {
  if (!test::AllocationCeilingAvailable()) GTEST_SKIP() << "operator new belongs to the thread sanitizer";
  ASSERT_TRUE(test::AllocationsAreRecorded()) << "the largest allocation below would prove nothing";
  struct Row {
    const char* name;
    uintmax_t length;  // a sparse file of that length, or the sealed journal when 0
    bool read;
  };
  const Row kRows[] = {
      {"a sealed journal", 0, true},
      {"one byte past the bound", kMaxJournalBytes + 1, false},
      {"3 GiB", uintmax_t{3} << 30, false},
  };
  const std::string sealed = SealJournalText("TARUVO-IMPORT 1\nL 12 34\n");
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    const std::filesystem::path path = dir / "L0000001.IMJ";
    test::WriteFileBytes(path, row.length == 0 ? sealed : "");
    if (row.length != 0) std::filesystem::resize_file(path, row.length);
    std::string text;
    test::ResetLargestAllocation();
    bool read = false;
    {
      // Far more than a journal needs, far less than the file's length.
      const test::AllocationCeiling ceiling(64 << 20);
      read = ReadJournalFile(path, text);
    }
    EXPECT_EQ(read, row.read);
    if (row.read) EXPECT_EQ(text, sealed);
    EXPECT_LT(test::LargestAllocation(), size_t{1} << 20);
    EXPECT_EQ(std::filesystem::file_size(path), row.length == 0 ? sealed.size() : row.length);
  }
}

}  // namespace
}  // namespace taruvo
