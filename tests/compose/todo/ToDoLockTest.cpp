// The to-do lock: nested handles on one thread, and a second thread that
// waits until the holder's outermost handle has gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "compose/todo/CToDoListContainer.h"

namespace taruvo {
namespace {

TEST(ToDoLockTest, OnlyTheOutermostHandleReleasesAndASecondThreadWaitsForIt) {
  CToDoListContainer container;
  std::atomic<bool> otherHasIt{false};
  std::thread other;
  auto outer = std::make_unique<CToDoListHandle>(container);
  CToDoList& list = LockToDoList(*outer);
  EXPECT_TRUE(outer->TookLock());
  {
    CToDoListHandle inner(container);
    EXPECT_EQ(&LockToDoList(inner), &list);
    EXPECT_FALSE(inner.TookLock());
    other = std::thread([&] {
      CToDoListHandle handle(container);
      LockToDoList(handle).AddItem(std::make_unique<CSendMailToDoItem>());
      otherHasIt = true;
    });
  }
  // The inner handle has gone; the list is still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(otherHasIt.load());
  EXPECT_TRUE(list.Empty());
  outer.reset();
  other.join();
  EXPECT_TRUE(otherHasIt.load());
  CToDoListHandle again(container);
  EXPECT_EQ(LockToDoList(again).Size(), 1u);
}

TEST(ToDoLockTest, AHandleThatWasNeverLockedReleasesNothing) {
  CToDoListContainer container;
  { CToDoListHandle unused(container); }
  CToDoListHandle handle(container);
  (void)LockToDoList(handle);
  // Locking twice through one handle takes the lock once.
  (void)LockToDoList(handle);
  EXPECT_TRUE(handle.TookLock());
}

}  // namespace
}  // namespace taruvo
