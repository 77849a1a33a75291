/*
 * Keeps one process-wide pointer to the installed progress sink. While it is null, callers get a
 * silent sink that only remembers its status text and never asks to cancel.
 */
#include "platform/ProgressSink.h"

#include <atomic>

namespace taruvo {

namespace {

class SilentProgressSink final : public ProgressSink {
 public:
  std::u16string StatusText() override { return m_text; }
  void SetStatusText(std::u16string_view text) override { m_text = text; }
  void BeginWait() override {}
  void EndWait() override {}
  bool CancelRequested() override { return false; }

 private:
  std::u16string m_text;
};

SilentProgressSink g_silent;
std::atomic<ProgressSink*> g_current{nullptr};

}  // namespace

ProgressSink& CurrentProgressSink() {
  ProgressSink* sink = g_current.load();
  return sink != nullptr ? *sink : g_silent;
}

// Hands back the sink installed before, so that the caller can restore it; null brings the silent
// one back.
ProgressSink* SetCurrentProgressSink(ProgressSink* sink) { return g_current.exchange(sink); }

}  // namespace taruvo
