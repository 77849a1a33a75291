// The worker threads of one mailbox pass of the string search: runs of
// articles go in (at most one waiting per worker), each worker reads and
// decodes them through its own handles on the mailbox's files and searches
// them, and the answers come out in the order the workers finish.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/threads/CTQueue.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class CMailArticleData;
class CTSPItem;
class CXXFile;
struct MAILADDATA;

// A run of articles handed to one worker at once: one hand-over per
// article would make the pass wait on the queue more than it searches.
struct SearchThreadItem {
  struct Article {
    MAILADDATA* record = nullptr;  // read by the worker; its mailbox stays locked by the pass
    bool matched = false;
    bool cacheDamaged = false;
    std::vector<Failure> failures;  // what the search of it could not read, to be told
  };
  static constexpr size_t kArticles = 32;
  std::vector<Article> articles;
};

// What one worker reads with: the mailbox, and handles of its own on the
// mailbox's text log and Unicode cache (null without a cache), opened by
// the pass before the worker starts.
struct SearchWorkerFiles {
  CMailArticleData* store = nullptr;
  std::unique_ptr<CXXFile> log;
  std::unique_ptr<CXXFile> cache;
  bool htmlAsText = false;
};

// Whether a MIME article that has a Unicode cache entry had to be decoded
// from the log: its entry is damaged.
bool SearchCacheDamaged(const MAILADDATA& record, bool cacheOpen, bool cacheMissed);

class SearchWorkerPool {
 public:
  // Tries to start one thread per entry of `files`; Started() says how many
  // run. With none the caller evaluates inline: nothing would take an item.
  SearchWorkerPool(const CTSPItem& expression, std::vector<SearchWorkerFiles> files);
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
  static void Work(const CTSPItem& expression, std::shared_ptr<SearchWorkerFiles> files,
                   Queue::WorkerLease work, std::shared_ptr<Queue> results);

  std::shared_ptr<Queue> m_work = std::make_shared<Queue>();
  std::shared_ptr<Queue> m_results = std::make_shared<Queue>();
  std::vector<std::thread> m_threads;
};

}  // namespace taruvo
