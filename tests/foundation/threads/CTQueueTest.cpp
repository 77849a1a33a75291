#include "foundation/threads/CTQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace taruvo {
namespace {

// An item that counts its own deletion.
struct Item {
  Item(int v, std::atomic<int>* deleted) : value(v), deletedCount(deleted) {}
  ~Item() {
    if (deletedCount != nullptr) ++*deletedCount;
  }
  int value;
  std::atomic<int>* deletedCount;
};

using Queue = CTQueue<Item>;

std::unique_ptr<Item> MakeItem(int v, std::atomic<int>* deleted = nullptr) {
  return std::make_unique<Item>(v, deleted);
}

TEST(CTQueue, KeepsOrder) {
  Queue queue;
  for (int i = 0; i < 5; ++i) queue.Push(MakeItem(i), 0);
  EXPECT_EQ(queue.GetCount(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(queue.Pop()->value, i);
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(CTQueue, NinthPushWaitsForAConsumer) {
  Queue queue;
  for (int i = 0; i < 8; ++i) queue.Push(MakeItem(i), 8);
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    queue.Push(MakeItem(8), 8);
    pushed = true;
  });
  // Whatever the scheduling, the ninth item cannot be in before a pop.
  EXPECT_LE(queue.GetCount(), 8u);
  EXPECT_FALSE(pushed.load());
  EXPECT_EQ(queue.Pop()->value, 0);
  producer.join();
  EXPECT_TRUE(pushed.load());
  EXPECT_EQ(queue.GetCount(), 8u);
}

// A producer that asks to be woken only at a refill level still gets every
// item in, in order, never more than the bound waiting, whether the
// consumer is slow or quick; and a default producer beside it still gets
// in as soon as there is room.
TEST(CTQueue, ARefillLevelDelaysOnlyTheWakeNeverTheItems) {
  Queue queue;
  std::atomic<size_t> mostWaiting{0};
  std::thread producer([&] {
    for (int i = 0; i < 200; ++i) {
      queue.Push(MakeItem(i), 8, 4);
      size_t seen = queue.GetCount();
      size_t most = mostWaiting.load();
      while (seen > most && !mostWaiting.compare_exchange_weak(most, seen)) {
      }
    }
  });
  for (int i = 0; i < 200; ++i) {
    const std::unique_ptr<Item> item = queue.Pop();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, i);
    if (i % 50 == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_LE(mostWaiting.load(), 8u);

  for (int i = 0; i < 8; ++i) queue.Push(MakeItem(i), 8);
  std::thread eager([&] { queue.Push(MakeItem(8), 8); });
  EXPECT_EQ(queue.Pop()->value, 0);
  eager.join();  // woken by the first pop, not only at a refill level
  EXPECT_EQ(queue.GetCount(), 8u);
}

TEST(CTQueue, StopReleasesAWaitingProducerAndDropsItsItem) {
  // The counter outlives the queue, whose destructor deletes the kept items.
  std::atomic<int> deleted{0};
  Queue queue;
  for (int i = 0; i < 8; ++i) queue.Push(MakeItem(i, &deleted), 8);
  std::thread producer([&] { queue.Push(MakeItem(8, &deleted), 8); });
  queue.Stop();
  producer.join();
  EXPECT_EQ(deleted.load(), 1);
  EXPECT_EQ(queue.GetCount(), 8u);
  // A stopped queue takes nothing more and never blocks again.
  queue.Push(MakeItem(9, &deleted), 8);
  EXPECT_EQ(deleted.load(), 2);
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(CTQueue, PopOnAStoppedQueueReturnsNull) {
  Queue queue;
  queue.Stop();
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(CTQueue, StopReleasesWaitingConsumers) {
  Queue queue;
  std::atomic<int> nulls{0};
  std::vector<std::thread> consumers;
  for (int i = 0; i < 4; ++i) {
    consumers.emplace_back([&] {
      if (queue.Pop() == nullptr) ++nulls;
    });
  }
  queue.Stop();
  for (std::thread& t : consumers) t.join();
  EXPECT_EQ(nulls.load(), 4);
}

TEST(CTQueue, DrainOnAnEmptyQueueStopsIt) {
  Queue queue;
  queue.Drain();
  EXPECT_TRUE(queue.IsStopped());
}

TEST(CTQueue, DrainWaitsUntilWorkersHaveTakenEverything) {
  auto queue = std::make_shared<Queue>();
  std::atomic<int> taken{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) {
    workers.emplace_back([&taken, lease = Queue::AddWorker(queue)] {
      while (std::unique_ptr<Item> item = lease->Pop()) ++taken;
    });
  }
  for (int i = 0; i < 100; ++i) queue->Push(MakeItem(i), 8);
  queue->Drain();
  EXPECT_TRUE(queue->IsStopped());
  EXPECT_EQ(queue->GetCount(), 0u);
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(taken.load(), 100);
}

TEST(CTQueue, DrainEndsWhenNoWorkerIsLeft) {
  auto queue = std::make_shared<Queue>();
  std::atomic<int> deleted{0};
  // A worker that ends (an error, say) without taking anything.
  std::thread worker([lease = Queue::AddWorker(queue)] {});
  for (int i = 0; i < 3; ++i) queue->Push(MakeItem(i, &deleted), 8);
  queue->Drain();
  worker.join();
  EXPECT_TRUE(queue->IsStopped());
  EXPECT_EQ(queue->GetCount(), 3u);
  queue.reset();
  EXPECT_EQ(deleted.load(), 3);
}

TEST(CTQueue, FullQueueDoesNotHoldAProducerOnceEveryWorkerHasGone) {
  auto queue = std::make_shared<Queue>();
  // The only worker takes one item and ends, as after an error.
  std::thread worker([lease = Queue::AddWorker(queue)] { EXPECT_NE(lease->Pop(), nullptr); });
  // Nine pushes against a bound of 8 with one pop: the tenth would wait for
  // ever if the gone worker still counted.
  for (int i = 0; i < 10; ++i) queue->Push(MakeItem(i), 8);
  worker.join();
  queue->Push(MakeItem(10), 8);
  EXPECT_EQ(queue->GetCount(), 10u);
  queue->Drain();
  EXPECT_TRUE(queue->IsStopped());
}

TEST(CTQueue, DestroyingAQueueDeletesWaitingItems) {
  std::atomic<int> deleted{0};
  {
    auto queue = std::make_shared<Queue>();
    for (int i = 0; i < 5; ++i) queue->Push(MakeItem(i, &deleted), 0);
    queue->Stop();
    // A worker that finds the queue stopped leaves the items alone.
    EXPECT_EQ(queue->Pop(), nullptr);
    EXPECT_EQ(deleted.load(), 0);
  }
  EXPECT_EQ(deleted.load(), 5);
}

TEST(CTQueue, LastHolderDeletesTheQueue) {
  std::atomic<int> deleted{0};
  auto queue = std::make_shared<Queue>();
  queue->Push(MakeItem(1, &deleted), 0);
  std::weak_ptr<Queue> watch = queue;
  std::thread worker([lease = Queue::AddWorker(queue)]() mutable {
    Queue::WorkerLease mine = std::move(lease);
  });
  queue.reset();  // the owner lets go first
  worker.join();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(deleted.load(), 1);
}

TEST(CTQueue, ManyProducersAndConsumersHandOverEveryItemOnce) {
  constexpr int kProducers = 4;
  constexpr int kConsumers = 4;
  constexpr int kPerProducer = 2000;
  constexpr int kBound = 8;
  auto queue = std::make_shared<Queue>();
  std::atomic<int> deleted{0};
  std::vector<std::vector<int>> seen(kConsumers);
  std::atomic<size_t> largest{0};

  std::vector<std::thread> consumers;
  for (int c = 0; c < kConsumers; ++c) {
    consumers.emplace_back([&, c, lease = Queue::AddWorker(queue)] {
      while (std::unique_ptr<Item> item = lease->Pop()) {
        seen[c].push_back(item->value);
        size_t count = lease->GetCount();
        size_t prev = largest.load();
        while (count > prev && !largest.compare_exchange_weak(prev, count)) {}
      }
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) queue->Push(MakeItem(p * kPerProducer + i, &deleted), kBound);
    });
  }
  for (std::thread& t : producers) t.join();
  queue->Drain();
  for (std::thread& t : consumers) t.join();

  std::set<int> all;
  size_t total = 0;
  for (const std::vector<int>& values : seen) {
    total += values.size();
    all.insert(values.begin(), values.end());
  }
  EXPECT_EQ(total, static_cast<size_t>(kProducers * kPerProducer));
  EXPECT_EQ(all.size(), total);
  EXPECT_LE(largest.load(), static_cast<size_t>(kBound));
  EXPECT_EQ(deleted.load(), kProducers * kPerProducer);
}

TEST(CTQueue, StopWhileProducersAndConsumersAreBlocked) {
  // The counter outlives the queue, whose destructor deletes the kept items.
  std::atomic<int> deleted{0};
  std::atomic<int> pushesDone{0};
  auto queue = std::make_shared<Queue>();
  for (int i = 0; i < 8; ++i) queue->Push(MakeItem(i, &deleted), 8);
  std::vector<std::thread> producers;
  for (int p = 0; p < 6; ++p) {
    producers.emplace_back([&, p] {
      queue->Push(MakeItem(100 + p, &deleted), 8);
      ++pushesDone;
    });
  }
  // Consumers on a second queue that stays empty block in Pop.
  auto empty = std::make_shared<Queue>();
  std::vector<std::thread> consumers;
  for (int c = 0; c < 3; ++c) {
    consumers.emplace_back([lease = Queue::AddWorker(empty)] { EXPECT_EQ(lease->Pop(), nullptr); });
  }
  queue->Stop();
  empty->Stop();
  for (std::thread& t : producers) t.join();
  for (std::thread& t : consumers) t.join();
  EXPECT_EQ(pushesDone.load(), 6);
  EXPECT_EQ(deleted.load(), 6);  // every blocked producer's item was dropped
  EXPECT_EQ(queue->GetCount(), 8u);
}

}  // namespace
}  // namespace taruvo
