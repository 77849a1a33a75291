// An access control whose access runs until the test ends it, for the tests
// of commands that refuse while an access runs.
#pragma once

#include "appcore/access/AccessControl.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/support/access/HeldAccessThread.h"
#include "tests/support/access/RecordingAccessPreparation.h"

namespace taruvo::test {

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
