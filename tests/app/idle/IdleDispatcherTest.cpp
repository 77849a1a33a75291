// Idle passes on the user-interface thread: order, modal dialogs, and
// messages queued while a pass runs.
#include "app/idle/IdleDispatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <string>
#include <thread>

#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(IdleDispatcherTest, EightThreadsDeliverInOrderOnceEachOnTheUiThread) {
  IdleQueue queue;
  IdleDispatcher idle(queue);
  constexpr int kThreads = 8, kEach = 500;
  std::vector<std::uint64_t> next(kThreads, 0);
  int delivered = 0;
  bool wrongThread = false, outOfOrder = false;
  idle.SetDeliver([&](const CIdleMessage& m) {
    wrongThread |= QThread::currentThread() != qApp->thread();
    outOfOrder |= m.lParam != next[m.wParam]++;
    ++delivered;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&queue, t] {
      for (int i = 0; i < kEach; ++i) queue.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(test::WaitUntil([&] { return delivered == kThreads * kEach; }));
  EXPECT_FALSE(wrongThread);
  EXPECT_FALSE(outOfOrder);
  queue.PostIdleMessage(7, 0, 0, 0);  // an unknown kind is dropped
  EXPECT_TRUE(test::WaitUntil([&] { return !queue.HasPending(); }));
  EXPECT_EQ(delivered, kThreads * kEach);
}

TEST(IdleDispatcherTest, NothingIsDeliveredWhileAModalDialogIsOpen) {
  IdleQueue queue;
  IdleDispatcher idle(queue);
  int delivered = 0;
  idle.SetDeliver([&](const CIdleMessage&) { ++delivered; });
  bool heldWhileModal = false;
  test::WhenModalAppears([&](QWidget* dialog) {
    queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, 20, 0);
    // Give the loop time enough to run a pass if it wrongly would.
    heldWhileModal = !test::WaitUntil([&] { return delivered > 0; }, 300);
    static_cast<QDialog*>(dialog)->accept();
  });
  QDialog dialog;
  dialog.exec();
  EXPECT_TRUE(heldWhileModal);
  EXPECT_TRUE(test::WaitUntil([&] { return delivered == 1; }));
}

// A message queued while another is delivered follows in the same pass,
// after those queued before it.
TEST(IdleDispatcherTest, MessageQueuedDuringTheDeliveryFollowsInTheSamePass) {
  IdleQueue queue;
  IdleDispatcher idle(queue);
  std::vector<std::pair<std::uint64_t, int>> delivered;  // (message, pass)
  idle.SetDeliver([&](const CIdleMessage& m) {
    delivered.emplace_back(m.wParam, idle.PassCount());
    if (m.wParam == 1) queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, 3, 0);
  });
  queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, 1, 0);
  queue.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, 2, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return delivered.size() == 3; }));
  const int pass = delivered[0].second;
  EXPECT_EQ(delivered, (std::vector<std::pair<std::uint64_t, int>>{{1, pass}, {2, pass}, {3, pass}}));
  EXPECT_FALSE(queue.HasPending());
}

// A step may run passes of its own (closing excess windows lets the idle
// work run its rounds): the nested pass runs every step, the outer pass then
// goes on with its next step.
TEST(IdleDispatcherTest, AStepRunsNestedPasses) {
  IdleQueue queue;
  IdleDispatcher idle(queue);
  std::vector<std::string> order;
  int depth = 0;
  idle.AddStep(4, [&] { order.push_back("4 at " + std::to_string(depth)); });
  idle.AddStep(9, [&] {
    order.push_back("9 at " + std::to_string(depth));
    if (depth == 0) {
      ++depth;
      EXPECT_FALSE(idle.RunPass()) << "a plain pass never runs inside another";
      EXPECT_TRUE(idle.RunNestedPass());
      --depth;
    }
  });
  idle.AddStep(11, [&] { order.push_back("11 at " + std::to_string(depth)); });
  ASSERT_TRUE(idle.RunPass());
  EXPECT_EQ(order, (std::vector<std::string>{"4 at 0", "9 at 0", "4 at 1", "9 at 1", "11 at 1", "11 at 0"}));
}

TEST(IdleDispatcherTest, StepsRunInTheirOrderAroundTheDelivery) {
  IdleQueue queue;
  IdleDispatcher idle(queue);
  std::vector<int> order;
  idle.AddStep(11, [&] { order.push_back(11); });
  idle.AddStep(4, [&] { order.push_back(4); });
  idle.SetDeliver([&](const CIdleMessage&) { order.push_back(IdleDispatcher::kDeliveryStep); });
  queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, 0, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return order.size() >= 3; }));
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 3)), (std::vector<int>{4, 8, 11}));
}

}  // namespace
}  // namespace taruvo
