/*
 * Queues closures under a mutex for the owner thread to run. Take moves one task out under the
 * lock and RunPending calls it with the lock free, so a task may itself post.
 */
#include "tests/support/ScriptedUiLoop.h"

#include <cassert>

namespace taruvo::test {

ScriptedUiLoop::ScriptedUiLoop() : m_owner(std::this_thread::get_id()), m_previous(SetCurrentUiPost(this)) {}

ScriptedUiLoop::~ScriptedUiLoop() { SetCurrentUiPost(m_previous); }

bool ScriptedUiLoop::Post(std::function<void()> task) {
  // Signalled under the lock: once the loop's thread has taken the task, the
  // poster no longer touches the loop, which may then be destroyed.
  std::lock_guard lock(m_mutex);
  // An empty closure is refused because Take returns one to say the queue is empty.
  if (m_closed || !task) return false;
  m_tasks.push_back(std::move(task));
  m_posted.notify_one();
  return true;
}

std::function<void()> ScriptedUiLoop::Take() {
  std::lock_guard lock(m_mutex);
  if (m_tasks.empty()) return {};
  std::function<void()> task = std::move(m_tasks.front());
  m_tasks.pop_front();
  return task;
}

size_t ScriptedUiLoop::RunPending() {
  assert(IsUiThread());
  size_t ran = 0;
  while (std::function<void()> task = Take()) {
    task();
    ++ran;
  }
  return ran;
}

bool ScriptedUiLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  assert(IsUiThread());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    RunPending();
    // The queue is drained first, so done() is checked at least once even with a zero timeout.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock lock(m_mutex);
    // The 10 ms limit lets done() notice a change that no post announced.
    m_posted.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_tasks.empty(); });
  }
}

void ScriptedUiLoop::Close() {
  std::lock_guard lock(m_mutex);
  // Tasks already queued can still be run.
  m_closed = true;
}

}  // namespace taruvo::test
