/*
 * Checks that SearchRegion reports the positions of a pattern within a byte range of a file, in
 * rising order and without repeats. The callback gets a hit's position in the file and the bytes
 * from there on, and its return value decides whether the search goes on. Disk files are compared
 * with what std::string finds, with fixed positions and with the same bytes held in memory.
 */
#include "codec/region/RegionSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/CXXMemFile.h"
#include "tests/codec/FileOfBytesFixture.h"

namespace taruvo {
namespace {

class RegionSearchTest : public test::FileOfBytesTest {};

TEST_F(RegionSearchTest, FindsEveryOccurrenceOnceAcrossWindows) {
  // Occurrences around the window edges (pattern + 0xFFFFF bytes, overlapping
  // by pattern - 1) and inside the look-ahead.
  const std::string pattern = "\r\n--b";
  std::string text(0x300000, 'x');
  const std::vector<uint64_t> where = {0, 5, 0xFFFFF, 0xFFFFF + 1, 0x100000, 0x100003, 0x100004, 0x1FFFFF, 0x2FFFFB};
  // A later write overwrites part of an earlier one where they overlap: the pattern at 0x100004
  // ends the one begun at 0x100003. The expected hits are therefore searched for in the finished
  // text, not taken from this list.
  for (uint64_t at : where) text.replace(at, pattern.size(), pattern);
  CXXFile& file = Open(text);
  std::vector<uint64_t> found;
  SearchRegion(file, 0, text.size(), pattern, 16, [&](uint64_t position, std::string_view from) {
    EXPECT_EQ(from.substr(0, pattern.size()), pattern);
    found.push_back(position);
    return true;
  });
  std::vector<uint64_t> expected;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) expected.push_back(at);
  EXPECT_EQ(found, expected);
}

TEST_F(RegionSearchTest, StaysInsideItsRangeAndStopsWhenAsked) {
  // "--x" at 2, 7, 12 and 17.
  CXXFile& file = Open("ab--xab--xab--xab--x");
  struct Case {
    const char* name;
    uint64_t start, length;
    size_t stopAfter;
    std::vector<uint64_t> found;
  };
  // Start 3 with length 14 covers bytes 3 to 16: the pattern at 2 begins too early and the one at
  // 17 too late. With length 11 the range ends before byte 14, which cuts the pattern at 12. A
  // stopAfter of 9 is never reached.
  const Case kCases[] = {
      {"whole range", 3, 14, 9, {7, 12}},
      {"occurrence cut by the end", 3, 11, 9, {7}},
      {"stop after the first", 0, 20, 1, {2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint64_t> found;
    SearchRegion(file, c.start, c.length, "--x", 4, [&](uint64_t position, std::string_view from) {
      found.push_back(position);
      EXPECT_LE(position + from.size(), c.start + c.length);
      return found.size() < c.stopAfter;
    });
    EXPECT_EQ(found, c.found);
  }
}

// Bytes in memory are searched in place, yet every hit sees the same bytes
// after it as from disk (what a window read there), and a range past the end
// of the bytes ends the search alike.
TEST_F(RegionSearchTest, MemoryAndDiskGiveTheSameHitsAndBytes) {
  const std::string pattern = "\r\n--b";
  std::string text(0x280000, 'y');
  for (uint64_t at : {uint64_t{3}, uint64_t{0xFFFF0}, uint64_t{0x100001}, uint64_t{0x1FFFFE}, uint64_t{0x27FFF0}}) {
    text.replace(at, pattern.size(), pattern);
  }
  CXXFile& disk = Open(text);
  CXXMemFile memory;
  memory.OpenView(text);
  using Hits = std::vector<std::pair<uint64_t, size_t>>;
  const auto search = [&](CXXFile& file, uint64_t start, uint64_t length) {
    Hits hits;
    SearchRegion(file, start, length, pattern, 1024, [&](uint64_t position, std::string_view from) {
      hits.emplace_back(position, from.size());
      return true;
    });
    return hits;
  };
  // The second range ends at 0x200002, one byte before the pattern at 0x1FFFFE is complete, so
  // that one is no hit. The third starts past 0xFFFF0 and asks for more bytes than are left.
  for (const auto& [start, length] : {std::pair<uint64_t, uint64_t>{0, text.size()}, {2, 0x200000},
                                      {0x100000, text.size()}}) {
    SCOPED_TRACE(start);
    const Hits fromDisk = search(disk, start, length);
    // Without this, two searches that both found nothing would pass as equal.
    EXPECT_FALSE(fromDisk.empty());
    EXPECT_EQ(search(memory, start, length), fromDisk);
  }
}

}  // namespace
}  // namespace taruvo
