// A UiPost for tests: posted closures wait in a queue until the test runs
// them on the thread that made the loop, which counts as the user-interface
// thread while the loop is installed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/services/UiPost.h"

namespace taruvo::test {

class ScriptedUiLoop final : public UiPost {
 public:
  // Installs itself; the destructor restores the previous one and drops
  // what was not run. Destroy it only after the posting threads have ended.
  ScriptedUiLoop();
  ~ScriptedUiLoop() override;
  ScriptedUiLoop(const ScriptedUiLoop&) = delete;
  ScriptedUiLoop& operator=(const ScriptedUiLoop&) = delete;

  [[nodiscard]] bool Post(std::function<void()> task) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == m_owner; }

  // Runs what is queued now and what those tasks post; returns how many ran.
  size_t RunPending();
  // Runs tasks as they arrive until done() holds (checked after each task
  // and every 10 ms); false when the timeout passed first.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Refuses every later post, as a loop that has ended does.
  void Close();

 private:
  std::function<void()> Take();

  const std::thread::id m_owner;
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<std::function<void()>> m_tasks;
  bool m_closed = false;
  UiPost* m_previous;
};

}  // namespace taruvo::test
