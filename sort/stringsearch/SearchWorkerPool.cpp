#include "sort/stringsearch/SearchWorkerPool.h"

#include <system_error>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "sort/stringsearch/ExpressionMailSearcher.h"
#include "store/files/MAILADDATA.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

bool SearchCacheDamaged(const MAILADDATA& record, bool cacheOpen, bool cacheMissed) {
  return cacheMissed && cacheOpen && record.cacheOffset != kNoCacheOffset && (record.kind & MailKind::kMime) != 0;
}

SearchWorkerPool::SearchWorkerPool(const CTSPItem& expression, std::vector<SearchWorkerFiles> files) {
  for (SearchWorkerFiles& own : files) {
    auto shared = std::make_shared<SearchWorkerFiles>(std::move(own));
    try {
      m_threads.emplace_back(&SearchWorkerPool::Work, std::cref(expression), shared, Queue::AddWorker(m_work),
                             m_results);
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

void SearchWorkerPool::Work(const CTSPItem& expression, std::shared_ptr<SearchWorkerFiles> files,
                            Queue::WorkerLease work, std::shared_ptr<Queue> results) {
  ExpressionMailSearcher searcher(expression);
  while (std::unique_ptr<SearchThreadItem> item = work->Pop()) {
    for (SearchThreadItem::Article& article : item->articles) {
      // Reading and decoding happen here, beside the other workers: they
      // are most of a search's time.
      bool cacheMissed = false;
      std::unique_ptr<CAMBForSearch> block = files->store->MakeSearchBlock(
          *article.record, *files->log, files->cache.get(), cacheMissed, files->htmlAsText);
      article.cacheDamaged = SearchCacheDamaged(*article.record, files->cache != nullptr, cacheMissed);
      try {
        article.matched = CMailArticleData::SearchInBlock(searcher, block.get()) != 0;
      } catch (const CFileException&) {
        // A spill file that cannot be read back: no match, but an answer
        // all the same, so that nobody waits for it.
        article.matched = false;
      }
      if (block) article.failures = block->TakeFailures();
    }
    results->Push(std::move(item), 0);
  }
}

}  // namespace taruvo
