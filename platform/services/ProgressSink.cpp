#include "platform/services/ProgressSink.h"

#include <mutex>

#include "platform/services/ProcessService.h"
#include "platform/services/UiPost.h"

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
ProcessService<ProgressSink> g_sink{g_silent};

// What worker threads reach: everything that touches the window is posted.
// The sink is looked up when a posted step runs, so one uninstalled
// meanwhile is never reached.
class OffUiThreadProgressSink final : public ProgressSink {
 public:
  std::u16string StatusText() override {
    std::lock_guard lock(m_mutex);
    return m_text;
  }
  void SetStatusText(std::u16string_view text) override {
    std::u16string copy(text);
    {
      // The lock covers only the member that StatusText reads from other workers; it is released
      // before posting, so no UiPost code runs under it.
      std::lock_guard lock(m_mutex);
      m_text = copy;
    }
    (void)PostToUi([copy = std::move(copy)] { CurrentProgressSink().SetStatusText(copy); });
  }
  void BeginWait() override { (void)PostToUi([] { CurrentProgressSink().BeginWait(); }); }
  void EndWait() override { (void)PostToUi([] { CurrentProgressSink().EndWait(); }); }
  bool CancelRequested() override { return g_sink.Current().CancelRequested(); }

 private:
  std::mutex m_mutex;
  std::u16string m_text;
};

OffUiThreadProgressSink g_offUiThread;

}  // namespace

ProgressSink& CurrentProgressSink() { return IsUiThread() ? g_sink.Current() : g_offUiThread; }

ProgressSink* SetCurrentProgressSink(ProgressSink* sink) { return g_sink.Install(sink); }

}  // namespace taruvo
