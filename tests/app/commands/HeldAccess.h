// An access control whose access runs until the test ends it, for the tests
// of commands that refuse while an access runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "appcore/access/AccessControl.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/FakeTimerSchedule.h"

namespace taruvo::test {

class HeldAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest&, const std::vector<uint32_t>&, std::function<void()> finished) override {
    m_finished = std::move(finished);
    return true;
  }
  void Stop(bool) override {}
  bool Join(std::chrono::milliseconds) override { return true; }
  void Finish() {
    if (auto finished = std::exchange(m_finished, {})) finished();
  }

 private:
  std::function<void()> m_finished;
};

struct HeldAccess {
  HeldAccess() { control.SetStartupComplete(true); }
  void Start() { (void)control.StartAccess(AccessStartRequest{}, 0); }
  void End() { thread.Finish(); }

  HeldAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  IdleFlags flags;
  AccessControl control{thread, preparation, schedule, flags};
};

}  // namespace taruvo::test
