// Marks the threads that run an access (the autopilot). Such a thread never
// shows a window: prompts on it give up at once.
#pragma once

namespace taruvo {

// True when the calling thread runs an access.
bool IsAutoPilotThread();

// Marks the calling thread as an access thread for the lifetime of the scope.
class AccessThreadScope {
 public:
  AccessThreadScope();
  ~AccessThreadScope();
  AccessThreadScope(const AccessThreadScope&) = delete;
  AccessThreadScope& operator=(const AccessThreadScope&) = delete;

 private:
  bool m_previous;
};

}  // namespace taruvo
