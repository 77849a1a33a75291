// The Unicode-cache worker pool.
#include "store/import/CUCThread.h"

#include <algorithm>

#include "store/import/SpoolUnicodeCache.h"

namespace taruvo {

CUCThread::CUCThread()
    : CUCThread([](CUCThreadQItem& item) {
        if (item.file) (void)WriteSpoolUnicodeCache(item.path, *item.file);
      }) {}

CUCThread::CUCThread(JobFunction job) : m_queue(std::make_shared<Queue>()), m_job(std::move(job)) {}

CUCThread::~CUCThread() { Stop(); }

void CUCThread::Start(int workers) {
  workers = std::clamp(workers, 1, kMaxWorkers);
  m_threads.reserve(static_cast<size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    m_threads.emplace_back(&CUCThread::Work, Queue::AddWorker(m_queue), std::cref(m_job));
  }
  m_started.store(true);
}

void CUCThread::Enqueue(std::filesystem::path path, std::unique_ptr<CXXFile> file) {
  auto item = std::make_unique<CUCThreadQItem>();
  item->path = std::move(path);
  item->file = std::move(file);
  // Before Start no worker takes anything, so a bounded push could wait for ever.
  m_queue->Push(std::move(item), m_started.load() ? kQueueBound : 0);
}

void CUCThread::Stop() {
  // Jobs queued without workers would keep Drain waiting for ever; a
  // stopped queue holds nothing to finish.
  if (!m_started.load() && !m_queue->IsStopped()) Start(1);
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
