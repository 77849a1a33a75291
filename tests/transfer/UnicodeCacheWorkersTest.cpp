#include "transfer/UnicodeCacheWorkers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/import/SpoolUnicodeCache.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Completed spool files handed over get their caches (each opened at once
// and queued open); a path that cannot be opened is passed over without
// holding up the rest.
TEST(UnicodeCacheWorkersTest, HandedSpoolFilesGetTheirCaches) {
  test::TempDir temp;
  std::vector<std::filesystem::path> spools;
  for (int i = 0; i < 20; ++i) {
    spools.push_back(temp / ("0000000" + std::to_string(100 + i) + ".ne$"));
    test::WriteFileBytes(spools.back(), "Type: Received-Mail;New\r\nPOP3-UIDL: u" + std::to_string(i) +
                                            "\r\n\r\nMessage-ID: <m" + std::to_string(i) +
                                            "@example.jp>\r\nSubject: s\r\n\r\nbody " + std::to_string(i) + "\r\n");
  }
  {
    UnicodeCacheWorkers workers(3);
    EXPECT_EQ(workers.WorkerCount(), 3);
    UnicodeCacheQueue& queue = workers;
    queue.Enqueue(temp / "gone.ne$");
    for (const auto& spool : spools) queue.Enqueue(spool);
    workers.Stop();
  }
  for (const auto& spool : spools) EXPECT_TRUE(std::filesystem::exists(SpoolUnicodeCachePath(spool))) << spool;
  EXPECT_FALSE(std::filesystem::exists(SpoolUnicodeCachePath(temp / "gone.ne$")));
}

}  // namespace
}  // namespace taruvo
