// An access of its own for one test case: a temporary data folder, the
// recorded status side, the folder's server-mail lists, and the access
// with recorded cache workers.
#pragma once

#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/UnicodeCacheQueue.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "tests/support/transfer/RecordingUnicodeCacheQueue.h"

namespace taruvo::test {

struct AccessInFolder {
  AccessInFolder() { access.cacheWorkers = &cacheWorkers; }

  TempDir dir;
  test::RecordingAccessReport report;
  CReceiveMailListsContainer lists{dir.Path()};
  AccessContext access{report, lists, dir.Path()};
  test::RecordingUnicodeCacheQueue cacheWorkers;
};

}  // namespace taruvo::test
