// The idle-message queue under concurrent posting.
#include "appcore/IdleQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace taruvo {
namespace {

// Threads post into one queue at the same time; after the joins, a single TakeAll must return all
// 16000 messages, with those of each thread still in posting order.
TEST(IdleQueueTest, EightThreadsPostEachMessageOnceInTheirOrder) {
  IdleQueue queue;
  constexpr int kThreads = 8, kEach = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&queue, t] {
      for (int i = 0; i < kEach; ++i) queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(queue.HasPending());
  std::deque<CIdleMessage> all = queue.TakeAll();
  EXPECT_FALSE(queue.HasPending());
  ASSERT_EQ(all.size(), std::size_t{kThreads * kEach});
  // next[t] is the lParam due from thread t, so a lost, repeated or swapped message fails, while
  // threads may interleave freely.
  std::vector<std::uint64_t> next(kThreads, 0);
  for (const CIdleMessage& m : all) {
    ASSERT_LT(m.wParam, std::uint64_t{kThreads});
    EXPECT_EQ(m.lParam, next[m.wParam]++) << "thread " << m.wParam;
  }
  EXPECT_TRUE(queue.TakeAll().empty());
}

}  // namespace
}  // namespace taruvo
