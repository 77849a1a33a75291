// An access of its own for one test case: a temporary data folder, the
// recorded status side, the folder's server-mail lists, and the access
// with recorded cache workers.
#pragma once

#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/CReceiveMailList.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo::test {

struct AccessInFolder {
  AccessInFolder() { access.cacheWorkers = &cacheWorkers; }

  TempDir dir;
  RecordedAccessReport report;
  CReceiveMailListsContainer lists{dir.Path()};
  AccessContext access{report, lists, dir.Path()};
  RecordedUnicodeCacheQueue cacheWorkers;
};

}  // namespace taruvo::test
