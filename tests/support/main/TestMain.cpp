// The main of every test program without Qt: GoogleTest's own, and the
// results of a batch run written test by test (tests/support/BatchResults.h).
#include <gtest/gtest.h>

#include "tests/support/BatchResults.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  taruvo::test::RecordResultsForBatch();
  return RUN_ALL_TESTS();
}
