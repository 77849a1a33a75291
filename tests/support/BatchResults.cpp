#include "tests/support/BatchResults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace taruvo::test {
namespace {

class BatchResultListener : public testing::EmptyTestEventListener {
 public:
  explicit BatchResultListener(std::FILE* file) : m_file(file) {}
  ~BatchResultListener() override { std::fclose(m_file); }

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    const char* word = result.Failed() ? "failed" : result.Skipped() ? "skipped" : "passed";
    std::fprintf(m_file, "%s %s.%s\n", word, info.test_suite_name(), info.name());
    // Each line reaches the file as its test ends: a later crash of the
    // batch must not take the earlier results with it.
    std::fflush(m_file);
  }

 private:
  std::FILE* m_file;
};

}  // namespace

void RecordResultsForBatch() {
  const char* path = std::getenv("TARUVO_TEST_RESULTS");
  if (path == nullptr || *path == '\0') return;
  // A death test's child runs the same main again; only the parent reports.
  if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
  const std::string file = path;
  unsetenv("TARUVO_TEST_RESULTS");
  std::FILE* out = std::fopen(file.c_str(), "a");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write the batch results to %s\n", file.c_str());
    std::exit(2);
  }
  testing::UnitTest::GetInstance()->listeners().Append(new BatchResultListener(out));
}

}  // namespace taruvo::test
