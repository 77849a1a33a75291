/*
 * Checks a stable sort in its two forms: one takes a pointer, a count and an element size, the
 * other a typed range. Most tests sort records that remember their input position, so a check of
 * neighbours shows both the order and its stability. Others cover tiny counts, sorts running
 * inside or beside one another, and comparisons that answer at random.
 */
#include "foundation/containers/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace taruvo {
namespace {

// A store-like record: a key with many equal values and the input position.
struct Record {
  int32_t key;
  int32_t position;
  std::array<char, 56> filler;
};

// The multiplier shares no factor with the key counts used here, so the keys come mixed and about
// equally often. With 13 keys they begin 0, 2, 4, 6.
std::vector<Record> MakeRecords(int count, int keys) {
  std::vector<Record> records(count);
  for (int i = 0; i < count; ++i) {
    records[i] = Record{(i * 7919) % keys, i, {}};
  }
  return records;
}

// Checking neighbours is enough because both orders carry over from pair to pair. A failed ASSERT
// leaves only this function, not the test that called it.
void ExpectSortedStably(const std::vector<Record>& records, bool descending) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Record& a = records[i - 1];
    const Record& b = records[i];
    if (a.key == b.key) {
      ASSERT_LT(a.position, b.position) << "at " << i;
    } else {
      ASSERT_EQ(a.key < b.key, !descending) << "at " << i;
    }
  }
}

TEST(StableSort, EqualKeysKeepTheirInputOrder) {
  std::vector<Record> records = MakeRecords(5000, 13);
  StableSort(records.data(), static_cast<int32_t>(records.size()), sizeof(Record),
             [](const void* a, const void* b) {
               const auto* x = static_cast<const Record*>(a);
               const auto* y = static_cast<const Record*>(b);
               // The difference cannot overflow because the keys are small and not negative.
               return x->key - y->key;
             });
  ExpectSortedStably(records, false);
}

TEST(StableSort, CompareCarriesContext) {
  std::vector<Record> records = MakeRecords(300, 5);
  const bool descending = true;
  int calls = 0;
  StableSort(std::span<Record>(records), [&](const Record& a, const Record& b) {
    // The count is captured by reference, so it shows that calls reach this very object and its
    // state.
    ++calls;
    return descending ? b.key - a.key : a.key - b.key;
  });
  ExpectSortedStably(records, true);
  EXPECT_GT(calls, 0);
}

TEST(StableSort, SmallCountsLeaveTheArrayAlone) {
  struct Case {
    const char* name;
    int32_t count;
  };
  // A negative count must be treated like an empty array, not turned into a huge unsigned size.
  const Case kCases[] = {{"zero", 0}, {"one", 1}, {"negative", -3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int values[] = {3, 2, 1};
    bool called = false;
    StableSort(values, c.count, sizeof(int), [&](const void*, const void*) {
      called = true;
      return 0;
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[2], 1);
  }
}

TEST(StableSort, NestedAndConcurrentSortsKeepTheirOwnOrder) {
  std::vector<Record> up = MakeRecords(4000, 17);
  std::vector<Record> down = MakeRecords(4000, 11);
  std::thread other([&] {
    StableSort(std::span<Record>(down), [](const Record& a, const Record& b) { return b.key - a.key; });
  });
  int nested = 0;
  StableSort(std::span<Record>(up), [&](const Record& a, const Record& b) {
    // Only the first comparison starts the inner sort. If the sort kept its comparison in shared
    // state, the outer one would go on with the wrong order afterwards.
    if (nested++ == 0) {
      // A comparison that itself sorts.
      int inner[] = {2, 1};
      StableSort(std::span<int>(inner), [](int x, int y) { return x - y; });
      EXPECT_EQ(inner[0], 1);
    }
    return a.key - b.key;
  });
  // The other thread writes to "down", so it must have ended before the records are checked.
  other.join();
  ExpectSortedStably(up, false);
  ExpectSortedStably(down, true);
}

// A comparison that contradicts itself may give any order but must not make
// the sort read or write outside the records (AddressSanitizer watches).
TEST(StableSort, InconsistentComparisonStaysInsideTheArray) {
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<int32_t> records(1000);
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<int32_t>(i);
    StableSort(records.data(), static_cast<int32_t>(records.size()), sizeof(int32_t),
               [&](const void*, const void*) { return static_cast<int>(random() % 3) - 1; });
    // The order may be anything, but sorting a copy must give 0 to 999 again, which shows that no
    // element was lost or doubled.
    std::vector<int32_t> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int32_t>(i));
  }
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// The typed form moves what it sorts: records that own memory (strings,
// unique pointers) come through whole, equal keys in their input order,
// also under a comparison that contradicts itself.
TEST(StableSort, OwningElementsAreMovedNotCopiedAsBytes) {
  // The unique pointer makes this type movable but not copyable. Text and position come from the
  // same number, so a mixed-up element can be recognised.
  struct Owning {
    int key;
    std::string text;
    std::unique_ptr<int> position;
  };
  std::vector<Owning> items;
  for (int i = 0; i < 500; ++i) {
    // Short texts live inside the string object itself.
    items.push_back(Owning{(i * 31) % 7, std::to_string(i), std::make_unique<int>(i)});
  }
  // The comparison may return the result of <=> as here, or an int as in the second sort below.
  StableSort(items, [](const Owning& a, const Owning& b) { return a.key <=> b.key; });
  for (size_t i = 0; i < items.size(); ++i) {
    // A null pointer here would mean that an element was left in its moved-from state.
    ASSERT_TRUE(items[i].position);
    EXPECT_EQ(items[i].text, std::to_string(*items[i].position));
    if (i > 0 && items[i - 1].key == items[i].key) {
      EXPECT_LT(*items[i - 1].position, *items[i].position) << i;
    }
    if (i > 0) EXPECT_LE(items[i - 1].key, items[i].key) << i;
  }
  // The second sort starts from the sorted items, and a random comparison may leave them in any
  // order, so only the set of positions is checked.
  std::mt19937 random(7);
  StableSort(items, [&](const Owning&, const Owning&) { return static_cast<int>(random() % 3) - 1; });
  std::vector<int> positions;
  for (const Owning& item : items) {
    ASSERT_TRUE(item.position);
    positions.push_back(*item.position);
  }
  std::sort(positions.begin(), positions.end());
  for (size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], static_cast<int>(i));
}

}  // namespace
}  // namespace taruvo
