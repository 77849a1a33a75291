// The Unicode-cache workers of one access: received spool files are queued
// and each worker writes the ".uc$" cache of the files it takes. The queue
// is bounded, so the receiving thread waits while the workers are behind
// (and is woken again once half of the waiting jobs are taken): at most
// eight open files per worker wait, or 32 names per worker. Files handed by
// name are read by the worker that takes them, so the opening is spread over
// the workers instead of holding up the producer.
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

// One job: a complete spool file, still open (deleting the job closes it),
// or only its path (no file), which the worker opens itself.
struct CUCThreadQItem {
  std::filesystem::path path;
  std::unique_ptr<CXXFile> file;
};

class CUCThread {
 public:
  // Jobs with an open file that may wait per started worker.
  static constexpr int kQueueBound = 8;
  // Jobs that may wait per started worker when a name is queued: a name
  // holds no file open, and the deeper queue leaves a producer woken at
  // half of it the time of 16 jobs per worker to get a CPU before a worker
  // runs dry (with 8 per worker, workers often waited on an empty queue).
  static constexpr int kNameQueueBound = 32;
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
  // Queues the job; once the workers run, waits while kQueueBound jobs per
  // worker wait (kNameQueueBound without a file; before Start nobody would
  // make room, so it never waits).
  // After Stop the job is dropped (its file closed).
  void Enqueue(std::filesystem::path path, std::unique_ptr<CXXFile> file);
  // Queues the spool file by name: the worker opens and reads it.
  void Enqueue(std::filesystem::path path) { Enqueue(std::move(path), nullptr); }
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
  std::atomic<int> m_workers{1};  // started, for the bounds
  std::atomic<bool> m_started{false};
};

}  // namespace taruvo
