/*
 * Checks the range and spread of ThreadRand, that two threads do not draw the same sequence, and
 * that a computer name, when there is one, is not empty.
 */
#include "platform/process/SystemQueries.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace taruvo {
namespace {

TEST(SystemQueriesTest, RandStaysInTheCLibraryRange) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = ThreadRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    seen.insert(r);
  }
  // A stuck generator would give one value; a sound one nearly 2,000.
  EXPECT_GT(seen.size(), 1500u);
}

TEST(SystemQueriesTest, ThreadsDrawFromTheirOwnGenerators) {
  std::vector<int> a, b;
  // Each thread fills a vector of its own, and both are joined before the comparison, so no lock
  // is needed.
  std::thread ta([&] { for (int i = 0; i < 16; ++i) a.push_back(ThreadRand()); });
  std::thread tb([&] { for (int i = 0; i < 16; ++i) b.push_back(ThreadRand()); });
  ta.join();
  tb.join();
  EXPECT_NE(a, b);
}

TEST(SystemQueriesTest, ComputerNameIsNotEmptyWhenKnown) {
  const auto name = GetComputerName();
  if (name) {
    EXPECT_FALSE(name->empty());
  }
}

}  // namespace
}  // namespace taruvo
