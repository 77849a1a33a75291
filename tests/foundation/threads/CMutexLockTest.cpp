/*
 * Checks that the lock takes the mutex on construction and gives it up on Unlock or at the end of
 * its scope, for plain and recursive mutexes.
 */
#include "foundation/threads/CMutexLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace taruvo {
namespace {

// Probes from a second thread, because try_lock on a std::mutex by the thread that holds it is
// undefined. A lock gained is released at once, and join makes the result ready to read.
bool OtherThreadCanLock(std::mutex& mutex) {
  bool locked = false;
  std::thread([&] {
    locked = mutex.try_lock();
    if (locked) mutex.unlock();
  }).join();
  return locked;
}

TEST(CMutexLock, HoldsUntilUnlockOrEndOfScope) {
  std::mutex mutex;
  {
    CMutexLock lock(mutex);
    EXPECT_TRUE(lock.IsOwned());
    EXPECT_FALSE(OtherThreadCanLock(mutex));
    lock.Unlock();
    EXPECT_FALSE(lock.IsOwned());
    EXPECT_TRUE(OtherThreadCanLock(mutex));
    lock.Unlock();  // a second release does nothing
  }
  EXPECT_TRUE(OtherThreadCanLock(mutex));
  {
    CMutexLock lock(mutex);
    EXPECT_FALSE(OtherThreadCanLock(mutex));
  }
  EXPECT_TRUE(OtherThreadCanLock(mutex));
}

TEST(CMutexLock, NestsOnARecursiveMutex) {
  std::recursive_mutex mutex;
  CMutexLock outer(mutex);
  {
    CMutexLock inner(mutex);
    EXPECT_TRUE(inner.IsOwned());
  }
  EXPECT_TRUE(outer.IsOwned());
}

}  // namespace
}  // namespace taruvo
