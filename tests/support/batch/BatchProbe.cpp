// A test program whose tests pass, fail, skip, end the process or leak as
// PROBE_MODE asks: the subject of gtest-batch-check.sh, which checks that
// a batch run reports each test as running it alone would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

bool Asked(std::string_view mode) {
  const char* value = std::getenv("PROBE_MODE");
  return value != nullptr && mode == value;
}

bool g_aRan = false;
int* g_kept = nullptr;

TEST(Probe, APasses) { g_aRan = true; }

TEST(Probe, BFailsWhenAsked) {
  if (Asked("fail")) ADD_FAILURE() << "fails as asked";
}

TEST(Probe, CSkips) { GTEST_SKIP() << "skipped as asked"; }

TEST(Probe, DEndsBadlyWhenAsked) {
  if (Asked("crash")) std::abort();
  if (Asked("leak")) {
    g_kept = new int[64]();
    g_kept = nullptr;  // nothing points at it at the exit: a leak report
  }
}

// Passes alone, fails after APasses in the same process: a test that meets
// what an earlier one left behind.
TEST(Probe, EFailsAfterAWhenAsked) {
  if (Asked("leftover")) {
    EXPECT_FALSE(g_aRan) << "APasses ran before in this process";
  }
}

}  // namespace
