#include "sort/stringsearch/SearchWorkerPool.h"

#include <system_error>

#include "platform/FileErrors.h"
#include "sort/stringsearch/ExpressionMailSearcher.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

SearchWorkerPool::SearchWorkerPool(const CTSPItem& expression, int workers) {
  for (int i = 0; i < workers; ++i) {
    try {
      m_threads.emplace_back(&SearchWorkerPool::Work, std::cref(expression), Queue::AddWorker(m_work), m_results);
    } catch (const std::system_error&) {
      // The lease went with the thread that did not start; the pass goes on
      // with the threads that did (or inline).
      break;
    }
  }
}

SearchWorkerPool::~SearchWorkerPool() {
  m_work->Stop();
  for (std::thread& thread : m_threads) thread.join();
}

void SearchWorkerPool::Push(std::unique_ptr<SearchThreadItem> item) {
  m_work->Push(std::move(item), Started());
}

std::unique_ptr<SearchThreadItem> SearchWorkerPool::TryTakeResult() {
  // This thread is the only one taking results, so a waiting item stays.
  if (m_results->GetCount() == 0) return nullptr;
  return m_results->Pop();
}

std::unique_ptr<SearchThreadItem> SearchWorkerPool::TakeResult() { return m_results->Pop(); }

void SearchWorkerPool::Work(const CTSPItem& expression, Queue::WorkerLease work, std::shared_ptr<Queue> results) {
  ExpressionMailSearcher searcher(expression);
  while (std::unique_ptr<SearchThreadItem> item = work->Pop()) {
    try {
      item->matched = CMailArticleData::SearchInBlock(searcher, item->block.get()) != 0;
    } catch (const CFileException&) {
      // A spill file that cannot be read back: no match, but an answer all
      // the same, so that nobody waits for it.
      item->matched = false;
    }
    results->Push(std::move(item), 0);
  }
}

}  // namespace taruvo
