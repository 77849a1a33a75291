// An access of its own for one test case: a temporary data folder, the
// recorded status side, the folder's server-mail lists, and the access
// with recorded cache workers.
#pragma once

#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/CReceiveMailList.h"
#include "transfer/UnicodeCacheQueue.h"
#include "transfer/waiting/WaitingAccessReport.h"
#include "transfer/waiting/WaitingUnicodeCacheQueue.h"

namespace taruvo::test {

struct AccessInFolder {
  AccessInFolder() { access.cacheWorkers = &cacheWorkers; }

  TempDir dir;
  WaitingAccessReport report;
  CReceiveMailListsContainer lists{dir.Path()};
  AccessContext access{report, lists, dir.Path()};
  WaitingUnicodeCacheQueue cacheWorkers;
};

}  // namespace taruvo::test
