// The Unicode-cache worker pool.
#include "store/CUCThread.h"

#include <algorithm>

#include "store/SpoolUnicodeCache.h"

namespace taruvo {

// The default job writes the cache for an item's path and file; an item without a file is skipped.
CUCThread::CUCThread()
    : CUCThread([](CUCThreadQItem& item) {
        if (item.file) (void)WriteSpoolUnicodeCache(item.path, *item.file);
      }) {}

CUCThread::CUCThread(JobFunction job) : m_queue(std::make_shared<Queue>()), m_job(std::move(job)) {}

CUCThread::~CUCThread() { Stop(); }

void CUCThread::Start(int workers) {
  // Start(0) still runs one worker. The threads hold a reference to m_job, so they must be joined
  // before this object goes, which the destructor does through Stop.
  workers = std::clamp(workers, 1, kMaxWorkers);
  m_threads.reserve(static_cast<size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    m_threads.emplace_back(&CUCThread::Work, Queue::AddWorker(m_queue), std::cref(m_job));
  }
}

void CUCThread::Enqueue(std::filesystem::path path, std::unique_ptr<CXXFile> file) {
  auto item = std::make_unique<CUCThreadQItem>();
  item->path = std::move(path);
  item->file = std::move(file);
  m_queue->Push(std::move(item), kQueueBound);
}

void CUCThread::Stop() {
  // Drain must precede the joins: a worker leaves its loop only when Pop returns null.
  m_queue->Drain();
  for (std::thread& thread : m_threads) {
    if (thread.joinable()) thread.join();
  }
  m_threads.clear();
}

void CUCThread::Work(Queue::WorkerLease lease, const JobFunction& job) {
  while (std::unique_ptr<CUCThreadQItem> item = lease->Pop()) {
    job(*item);
  }
}

}  // namespace taruvo
