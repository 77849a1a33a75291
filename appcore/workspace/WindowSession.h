// The application's state that every child window consults: whether the last
// run's windows are being restored, whether the user works with maximised
// child windows, whether the program is closing or the session ending, and
// how a window reports its use to the workspace list. User-interface thread only.
#pragma once

#include <functional>

#include "appcore/workspace/CWSData.h"

namespace taruvo {

struct WindowSession {
  bool restoring = false;
  bool childrenMaximized = false;
  bool closing = false;
  bool endingSession = false;
  // Moves the record's identifier to the head of the workspace list; not
  // called while closing.
  std::function<void(CWSData&)> moveToFront;
  // Queues the closing of windows beyond the open-window limit for the next
  // idle pass.
  std::function<void()> requestCloseExcess;
};

}  // namespace taruvo
