// The bounded work queue that feeds worker threads (sorting, search,
// Unicode caches): producers wait while it is full, consumers while it is
// empty, and stopping it releases everyone for good.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace taruvo {

// Items are heap objects owned by the queue while they wait. The owner and
// every worker share the queue through std::shared_ptr; the last holder to
// let go deletes it, and with it any items still waiting.
//
// Workers that take items should hold a WorkerLease, made by the owner
// before the worker starts (AddWorker): Drain then also ends when every
// worker has gone, instead of waiting for items nobody will take.
template <typename T>
class CTQueue {
 public:
  CTQueue() = default;
  CTQueue(const CTQueue&) = delete;
  CTQueue& operator=(const CTQueue&) = delete;

  // The number of waiting items.
  size_t GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
  }

  // Appends an item. With a bound of 1 or more, waits while that many items
  // are waiting. A stopped queue deletes the item instead (also when it
  // stops while this call waits). Once every registered worker has gone
  // nobody would make room, so the item is appended without waiting: the
  // producer goes on and Drain ends, instead of the producer hanging.
  // refillAt (below bound) asks that a waiting producer be woken only once
  // at most that many items wait, so that it then appends several in one
  // go instead of being woken (a switch of threads) for every item taken;
  // by default it is woken as soon as there is room.
  void Push(std::unique_ptr<T> item, int bound, int refillAt = -1) {
    if (IsStopped()) return;
    std::unique_lock lock(m_mutex);
    if (bound >= 1) {
      const auto mayPush = [&] {
        return IsStopped() || m_items.size() < static_cast<size_t>(bound) || NoWorkerLeft();
      };
      if (!mayPush()) {
        const size_t level = refillAt >= 0 && refillAt < bound ? static_cast<size_t>(refillAt)
                                                               : static_cast<size_t>(bound - 1);
        ++m_fullWaiters;
        m_wakeLevel = std::max(m_wakeLevel, level);
        m_taken.wait(lock, mayPush);
        if (--m_fullWaiters == 0) m_wakeLevel = 0;
      }
      if (IsStopped()) return;
    }
    m_items.push_back(std::move(item));
    lock.unlock();
    m_available.notify_one();
  }

  // Takes the first item, waiting while the queue is empty; null once the
  // queue is stopped (items still waiting then stay for the destructor).
  std::unique_ptr<T> Pop() {
    if (IsStopped()) return nullptr;
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [&] { return IsStopped() || !m_items.empty(); });
    if (IsStopped()) return nullptr;
    std::unique_ptr<T> item = std::move(m_items.front());
    m_items.pop_front();
    // Drain waits for an empty queue; a full producer for its refill level.
    const bool wake = m_items.empty() || (m_fullWaiters > 0 && m_items.size() <= m_wakeLevel);
    lock.unlock();
    if (wake) m_taken.notify_all();
    return item;
  }

  // Waits until every item has been taken (or the queue was stopped, or
  // every registered worker has gone), then stops the queue.
  void Drain() {
    {
      std::unique_lock lock(m_mutex);
      m_taken.wait(lock, [&] {
        return IsStopped() || m_items.empty() || NoWorkerLeft();
      });
    }
    Stop();
  }

  // Stops the queue without waiting: every blocked Push and Pop returns.
  void Stop() {
    {
      // The flag changes under the mutex so that no waiter can test it and
      // then miss the wake-up.
      std::lock_guard lock(m_mutex);
      m_stopped.store(true);
    }
    m_available.notify_all();
    m_taken.notify_all();
  }

  bool IsStopped() const { return m_stopped.load(); }

  // A worker's hold on the queue: keeps it alive and counts the worker as
  // alive until destroyed (when the worker's thread ends).
  class WorkerLease {
   public:
    WorkerLease() = default;
    explicit WorkerLease(std::shared_ptr<CTQueue> queue) : m_queue(std::move(queue)) {}
    WorkerLease(WorkerLease&&) noexcept = default;
    WorkerLease& operator=(WorkerLease&& other) noexcept {
      Release();
      m_queue = std::move(other.m_queue);
      return *this;
    }
    ~WorkerLease() { Release(); }
    CTQueue* operator->() const { return m_queue.get(); }
    CTQueue& operator*() const { return *m_queue; }

   private:
    void Release() {
      if (m_queue) {
        m_queue->WorkerGone();
        m_queue.reset();
      }
    }
    std::shared_ptr<CTQueue> m_queue;
  };

  // Counts one more live worker; call on the owner's thread before the
  // worker starts, and hand the lease to the worker.
  static WorkerLease AddWorker(const std::shared_ptr<CTQueue>& queue) {
    {
      std::lock_guard lock(queue->m_mutex);
      ++queue->m_workers;
      queue->m_everHadWorkers = true;
    }
    return WorkerLease(queue);
  }

 private:
  // Called with the mutex held.
  bool NoWorkerLeft() const { return m_everHadWorkers && m_workers == 0; }

  void WorkerGone() {
    {
      std::lock_guard lock(m_mutex);
      --m_workers;
    }
    m_taken.notify_all();
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_available;  // an item came, or the queue stopped
  std::condition_variable m_taken;      // an item was taken, a worker went, or the queue stopped
  std::deque<std::unique_ptr<T>> m_items;
  std::atomic<bool> m_stopped{false};
  int m_workers = 0;
  bool m_everHadWorkers = false;
  int m_fullWaiters = 0;     // producers waiting for room
  size_t m_wakeLevel = 0;    // wake them once at most this many items wait
};

}  // namespace taruvo
