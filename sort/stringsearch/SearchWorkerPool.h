// The worker threads of one mailbox pass of the string search: decoded
// articles go in (at most one waiting per worker), answers come out in the
// order the workers finish.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/CTQueue.h"

namespace taruvo {

class CTSPItem;

struct SearchThreadItem {
  std::unique_ptr<CAMBForSearch> block;
  size_t recordIndex = 0;
  bool matched = false;
  bool cacheDamaged = false;
};

class SearchWorkerPool {
 public:
  // Tries to start `workers` threads; Started() says how many run. With
  // none the caller evaluates inline: nothing would take an item.
  SearchWorkerPool(const CTSPItem& expression, int workers);
  // Stops the work queue and waits for every thread.
  ~SearchWorkerPool();
  SearchWorkerPool(const SearchWorkerPool&) = delete;
  SearchWorkerPool& operator=(const SearchWorkerPool&) = delete;

  int Started() const { return static_cast<int>(m_threads.size()); }
  // Hands an item over, waiting while one item per worker waits already.
  void Push(std::unique_ptr<SearchThreadItem> item);
  // A finished item, or null when none is finished yet.
  std::unique_ptr<SearchThreadItem> TryTakeResult();
  // A finished item, waiting for one; only for items handed over.
  std::unique_ptr<SearchThreadItem> TakeResult();

 private:
  using Queue = CTQueue<SearchThreadItem>;
  static void Work(const CTSPItem& expression, Queue::WorkerLease work, std::shared_ptr<Queue> results);

  std::shared_ptr<Queue> m_work = std::make_shared<Queue>();
  std::shared_ptr<Queue> m_results = std::make_shared<Queue>();
  std::vector<std::thread> m_threads;
};

}  // namespace taruvo
