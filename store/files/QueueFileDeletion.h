// Deleting the queue files of a finished import in one pass. Each freed file
// may wait for its disk (a file system that discards freed blocks at once
// makes every delete wait for the device), so several files are deleted at a
// time and the folder is synced once at the end.
#pragma once

#include <functional>
#include <vector>

#include "store/files/QueueFolder.h"

namespace taruvo {

// Deletes every file that still has its identity, with its ".uc$" before it
// (DeleteQueueFile), on up to `workers` threads (0: up to 32, one per 32
// files). afterEach runs on the calling thread once per file handled, one
// call after another (it must not throw). Then the folder is synced, so that
// the deletions are on disk before anything that relies on them (the
// journal's removal). False when that sync failed.
[[nodiscard]] bool DeleteQueueFiles(int folder, const std::vector<QueueFileIdentity>& files,
                                    const std::function<void()>& afterEach, int workers = 0);

}  // namespace taruvo
