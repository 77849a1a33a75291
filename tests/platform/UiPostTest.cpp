/*
 * Checks how work crosses from worker threads to the UI thread. A posted task waits until the
 * scripted loop runs it on the test's own thread; without a loop, or once it is closed, posting
 * returns false. Prompts and progress calls made on a worker take the same route, so each test
 * lets the worker finish, checks that nothing has arrived yet, then runs the loop and looks again.
 */
#include "platform/services/UiPost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/services/AccessThread.h"
#include "platform/services/ProgressSink.h"
#include "platform/services/UserPrompt.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ScriptedUiLoop.h"

namespace taruvo {
namespace {

// Joins before returning, so what the worker wrote to captured locals can be read without a lock.
template <class F>
void OnWorker(F&& f) {
  std::thread(std::forward<F>(f)).join();
}

TEST(UiPost, WithoutLoopTheMainThreadIsTheUiThreadAndNothingIsQueued) {
  EXPECT_TRUE(IsUiThread());
  bool ran = false;
  EXPECT_FALSE(PostToUi([&] { ran = true; }));
  // Starts as true so that the check below passes only if the worker really stored its answer.
  bool workerIsUi = true;
  OnWorker([&] { workerIsUi = IsUiThread(); });
  EXPECT_FALSE(workerIsUi);
  EXPECT_FALSE(ran);
}

TEST(UiPost, TasksRunOnTheLoopThreadInPostingOrder) {
  test::ScriptedUiLoop loop;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  OnWorker([&] {
    EXPECT_FALSE(IsUiThread());
    for (int i = 0; i < 5; ++i) {
      // The index is captured by value because the task runs long after this iteration; order and
      // threads outlive the loop run and may go by reference.
      EXPECT_TRUE(PostToUi([&order, &threads, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
        // A task may post again; it runs in the same turn of the loop.
        if (i == 4) (void)PostToUi([&order] { order.push_back(99); });
      }));
    }
  });
  EXPECT_TRUE(order.empty()) << "nothing runs before the loop does";
  // Five tasks from the worker and the one that the last of them posts.
  EXPECT_EQ(loop.RunPending(), 6u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  loop.Close();
  EXPECT_FALSE(PostToUi([] {}));
}

// A worker never waits for the user: questions give up at once, messages
// reach the installed prompt on the loop's thread; an access thread posts nothing.
TEST(UiPost, PromptOffTheUiThreadPostsMessagesAndAsksNothing) {
  test::ScriptedUiLoop loop;
  test::ScriptedPrompt prompt;
  bool yes = true, ok = true, retry = true;
  OnWorker([&] {
    CurrentPrompt().Message(u"from a worker", UserPrompt::Kind::Warning);
    // Asked with a default of yes, yet the answer off the UI thread is no: the default is not used
    // there.
    yes = CurrentPrompt().YesNo(u"q", true);
    ok = CurrentPrompt().OkCancel(u"q");
    retry = CurrentPrompt().SharingViolation(u"/a", u"");
  });
  OnWorker([&] {
    AccessThreadScope access;
    CurrentPrompt().Message(u"from an access", UserPrompt::Kind::Error);
  });
  EXPECT_FALSE(yes);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(retry);
  EXPECT_TRUE(prompt.History().empty());
  loop.RunPending();
  // One entry, not two: the message from the access thread was dropped.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "message");
  EXPECT_EQ(prompt.History()[0].text, u"from a worker");
  EXPECT_TRUE(prompt.History()[0].onUiThread);
  // The scripted answer differs from the default passed below, so a true result can only come from
  // the prompt.
  prompt.Answer(true);
  EXPECT_TRUE(CurrentPrompt().YesNo(u"on the loop's thread", false)) << "the UI thread still asks";
}

class RecordingSink final : public ProgressSink {
 public:
  std::u16string StatusText() override { return m_text; }
  void SetStatusText(std::u16string_view text) override {
    m_text = text;
    // Once false it stays false, so a single call from a wrong thread is still seen at the end.
    m_uiThreadOnly = m_uiThreadOnly && IsUiThread();
  }
  void BeginWait() override { ++m_waits; }
  void EndWait() override { --m_waits; }
  bool CancelRequested() override { return m_cancel.load(); }

  std::u16string m_text = u"ready";
  int m_waits = 0;
  bool m_uiThreadOnly = true;
  // Atomic because a worker reads it directly through CancelRequested, while the status text is
  // set on the loop's thread.
  std::atomic<bool> m_cancel{false};
};

TEST(UiPost, ProgressOffTheUiThreadIsPostedAndCancelIsReadDirectly) {
  test::ScriptedUiLoop loop;
  RecordingSink sink;
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  sink.m_cancel = true;
  std::u16string seen;
  bool cancel = false;
  OnWorker([&] {
    WaitCursorScope wait;
    CurrentProgressSink().SetStatusText(u"receiving");
    // The sink itself still holds "ready" at this point, so the worker's own text comes back from
    // elsewhere than the sink.
    seen = CurrentProgressSink().StatusText();
    cancel = CurrentProgressSink().CancelRequested();
  });
  EXPECT_EQ(seen, u"receiving") << "a worker reads back what it set";
  EXPECT_TRUE(cancel);
  EXPECT_EQ(sink.m_text, u"ready");
  loop.RunPending();
  EXPECT_EQ(sink.m_text, u"receiving");
  // The wait scope ended on the worker before the loop ran; its begin and end must balance.
  EXPECT_EQ(sink.m_waits, 0);
  EXPECT_TRUE(sink.m_uiThreadOnly);
  // The sink is a local, so the previous one goes back before it is destroyed.
  SetCurrentProgressSink(previous);
}

}  // namespace
}  // namespace taruvo
