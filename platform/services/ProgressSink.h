// Where core code shows the progress of a long operation on the user-interface
// thread: a status text with a label and a percentage or count, the wait
// cursor, and the user's request to stop. The application installs a Qt
// implementation (the main window's status bar); without one nothing is shown.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  // The status text shown now (so that a progress display can put it back).
  virtual std::u16string StatusText() = 0;
  // Replaces the status text and draws it before returning.
  virtual void SetStatusText(std::u16string_view text) = 0;
  // The wait cursor; calls nest, each begin is matched by one end.
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
  // True once the user asked to stop the running operation; an operation that
  // can stop early polls this between its steps. Called from any thread
  // (keep the request in a CancelFlag).
  virtual bool CancelRequested() = 0;
};

// The sink core code reports through. Without one installed, a silent sink
// keeps the status text in memory, shows nothing and never cancels.
// Off the user-interface thread the texts and the wait cursor are posted to
// the user-interface thread (StatusText gives the last text a worker set) and
// CancelRequested asks the installed sink directly.
ProgressSink& CurrentProgressSink();
// Installs a sink (null restores the silent one) and returns the previous one.
ProgressSink* SetCurrentProgressSink(ProgressSink* sink);

// The wait cursor of the current sink for the lifetime of the object.
class WaitCursorScope {
 public:
  WaitCursorScope() : m_sink(CurrentProgressSink()) { m_sink.BeginWait(); }
  ~WaitCursorScope() { m_sink.EndWait(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  ProgressSink& m_sink;
};

}  // namespace taruvo
