// Where a completed spool file goes when the access runs Unicode-cache
// workers: the mail store's worker pool builds the file's cache while the
// access goes on. Tests that run an access without the pool keep what it
// was given (tests/support/transfer/).
#pragma once

#include <filesystem>

namespace taruvo {

class UnicodeCacheQueue {
 public:
  virtual ~UnicodeCacheQueue() = default;
  // The file is complete (its "T" on disk) and closed; it is opened at once
  // and handed to a worker open. May wait while the pool's queue is full.
  virtual void Enqueue(const std::filesystem::path& path) = 0;
};

}  // namespace taruvo
