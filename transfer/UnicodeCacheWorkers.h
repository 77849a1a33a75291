// The Unicode-cache workers of one access: the mail store's worker pool
// (CUCThread) behind the queue to which the POP3 client hands each spool
// file once it is complete.
#pragma once

#include <filesystem>

#include "store/import/CUCThread.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo {

class UnicodeCacheWorkers final : public UnicodeCacheQueue {
 public:
  // workers: the OnlineThreads setting (kept within 1-8).
  explicit UnicodeCacheWorkers(int workers);
  // Stops the pool when that has not been done.
  ~UnicodeCacheWorkers() override;

  // Opens the file and queues it open, waiting while eight files wait. A
  // file that cannot be opened is left without a cache (the import then
  // decodes it itself).
  void Enqueue(const std::filesystem::path& path) override;
  // Waits until every queued file has its cache, then ends the workers;
  // later files are not cached.
  void Stop() { m_pool.Stop(); }
  int WorkerCount() const { return m_pool.WorkerCount(); }

 private:
  CUCThread m_pool;
};

}  // namespace taruvo
