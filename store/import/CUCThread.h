// The Unicode-cache workers of one access: each received spool file is
// queued still open, and each worker writes the ".uc$" cache of the files it
// takes. At most eight jobs wait in all, so at most eight spool files wait
// open and the receiving thread waits while the workers are behind.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "foundation/threads/CTQueue.h"

namespace taruvo {

// One job: a complete spool file, still open (deleting the job closes it).
struct CUCThreadQItem {
  std::filesystem::path path;
  std::unique_ptr<CXXFile> file;
};

class CUCThread {
 public:
  // Jobs that may wait, whatever the number of workers.
  static constexpr int kQueueBound = 8;
  static constexpr int kMaxWorkers = 8;
  // What a worker does with a job; the default writes its spool cache.
  using JobFunction = std::function<void(CUCThreadQItem&)>;

  CUCThread();
  // For tests and measurements: workers run `job` instead.
  explicit CUCThread(JobFunction job);
  // Stops the workers (Stop) when that has not been done.
  ~CUCThread();
  CUCThread(const CUCThread&) = delete;
  CUCThread& operator=(const CUCThread&) = delete;

  // Starts `workers` threads (clamped to 1-8); call once, before Stop.
  void Start(int workers);
  // Queues the job; once the workers run, waits while kQueueBound jobs wait
  // (before Start nobody would make room, so it never waits). After Stop
  // the job is dropped (its file closed).
  void Enqueue(std::filesystem::path path, std::unique_ptr<CXXFile> file);
  // Waits until every queued job has been taken and every taken job is
  // finished, then ends the workers. When Start never ran, one worker is
  // started to finish the jobs queued so far.
  void Stop();

  int WorkerCount() const { return static_cast<int>(m_threads.size()); }

 private:
  using Queue = CTQueue<CUCThreadQItem>;
  static void Work(Queue::WorkerLease lease, const JobFunction& job);

  std::shared_ptr<Queue> m_queue;
  JobFunction m_job;
  std::vector<std::thread> m_threads;
  std::atomic<bool> m_started{false};
};

}  // namespace taruvo
