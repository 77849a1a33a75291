// The status side of an access for tests: keeps every call in order (the
// end as "250"), answers the hang-up choice, and lets a test look at each
// progress text and counter as it comes (to stop the access, say).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/WideText.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "transfer/AccessStatus.h"

namespace taruvo::test {

class RecordedAccessStatus final : public AccessStatus {
 public:
  std::function<void(std::u16string_view)> onProgress;
  std::function<void(int, int64_t)> onCounter;
  test::RecordingAccessReport recorded;

  void ReportError(std::u16string_view label, std::u16string_view text) override {
    recorded.ReportError(label, text);
    Event("error");
  }
  void ReportProgress(std::u16string_view text) override {
    recorded.ReportProgress(text);
    if (onProgress) onProgress(text);
  }
  void SetProgress(int kind, int64_t value) override {
    recorded.SetProgress(kind, value);
    if (onCounter) onCounter(kind, value);
  }
  void SetNewMail() override { recorded.SetNewMail(); }
  void SetHangUpCheck(bool on) override {
    recorded.SetHangUpCheck(on);
    m_hangUp = on;
  }
  void SetDialState(bool dialling) override { Event(dialling ? "230 1" : "230 0"); }
  void ShowDialUpControls(bool show) override { Event(show ? "501 1" : "501 0"); }
  // On until the access clears it, as the status window's box starts.
  bool HangUpCheck() const override { return m_hangUp; }
  void AccessEnded() override { Event("250"); }

  std::vector<std::string> Events() const {
    std::lock_guard guard(m_lock);
    return m_events;
  }
  std::string Errors() const { return Utf16ToUtf8(recorded.ErrorText()); }

 private:
  void Event(std::string event) {
    std::lock_guard guard(m_lock);
    m_events.push_back(std::move(event));
  }
  mutable std::mutex m_lock;
  std::vector<std::string> m_events;
  std::atomic<bool> m_hangUp{true};
};

}  // namespace taruvo::test
