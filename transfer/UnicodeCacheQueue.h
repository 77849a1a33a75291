// Where a completed spool file goes when the access runs Unicode-cache
// workers: the mail store's worker pool builds the file's cache while the
// access goes on. Where an access runs without the pool,
// WaitingUnicodeCacheQueue (transfer/waiting/) keeps what it was given.
#pragma once

#include <filesystem>

namespace taruvo {

class UnicodeCacheQueue {
 public:
  virtual ~UnicodeCacheQueue() = default;
  // The file is complete (its "T" on disk) and closed; a worker opens it by
  // its path. May wait while the pool's queue is full.
  virtual void Enqueue(const std::filesystem::path& path) = 0;
};

}  // namespace taruvo
