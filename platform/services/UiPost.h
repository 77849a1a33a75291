// How a worker thread reaches the user interface: it posts a closure that the
// user-interface thread runs later, in the order of posting. The application
// installs a Qt implementation; tests install a scripted loop they run by hand.
#pragma once

#include <functional>

namespace taruvo {

class UiPost {
 public:
  virtual ~UiPost() = default;

  // Queues task for the user-interface thread; safe from any thread. False
  // when it was not queued (the loop has ended): the task is dropped.
  [[nodiscard]] virtual bool Post(std::function<void()> task) = 0;
  // True on the thread that runs the posted tasks.
  virtual bool IsUiThread() const = 0;
};

// Posts through the installed UiPost. Without one there is no loop to run the
// task: false, and the task is dropped.
[[nodiscard]] bool PostToUi(std::function<void()> task);

// True on the user-interface thread: the installed UiPost's thread, or the
// process's main thread while none is installed.
bool IsUiThread();

// Installs a UiPost (null removes it) and returns the previous one.
UiPost* SetCurrentUiPost(UiPost* post);

}  // namespace taruvo
