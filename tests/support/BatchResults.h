// A test program run as one batch writes each test's result to the file its
// environment names (TARUVO_TEST_RESULTS), a line per test, so that CTest can
// still report the tests one by one (scripts/gtest-batch.sh reads the file).
#pragma once

namespace taruvo::test {

// Called by the test programs' mains after InitGoogleTest: when
// TARUVO_TEST_RESULTS is set, adds the listener that appends "passed NAME",
// "skipped NAME" or "failed NAME" as each test ends. The variable is taken
// out of the environment, so that programs the tests start do not write to
// the same file.
void RecordResultsForBatch();

}  // namespace taruvo::test
