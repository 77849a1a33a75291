// The application's access commands: "アクセス(&A)..." (kCmdAccess),
// "タイマーアクセス(&Z)..." (kCmdTimerAccess), "オートパイロット中止(&Q)..."
// (kCmdStopAutoPilot) and "オートパイロットステータス(&O)"
// (kCmdAutoPilotStatus), over the access control; and the
// main frame's code 8, which starts the access the -A switch asked for once
// the message loop runs.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include "app/access/CStopAutoPilotDialog.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/instance/CommandLine.h"

namespace taruvo {

class AccessControl;
class AccessWindows;
class IdleQueue;
class TimerSchedule;
struct MainFrameHooks;

class AccessCommands final : public CommandTable {
 public:
  static constexpr std::uint32_t kAccess = kCmdAccess;
  static constexpr std::uint32_t kTimerAccess = kCmdTimerAccess;
  static constexpr std::uint32_t kStopAutoPilot = kCmdStopAutoPilot;
  static constexpr std::uint32_t kAutoPilotStatus = kCmdAutoPilotStatus;

  // askStop shows the stop dialog (AskStopAutoPilot over the main window in
  // the program); clock gives the time a deferred access starts at.
  AccessCommands(AccessControl& access, AccessWindows& windows, TimerSchedule& schedule,
                 std::function<StopChoice()> askStop, std::function<std::time_t()> clock = {});

  // Code 8 on the main frame starts the deferred access with these options.
  void HandleDeferredAccess(MainFrameHooks& hooks, const AccessOptions& options);
  // When -A was given, queues code 8 for the main frame's next idle pass.
  static void QueueDeferredAccess(IdleQueue& queue, const CommandLineOptions& options);

 private:
  void Stop();

  AccessControl& m_access;
  AccessWindows& m_windows;
  TimerSchedule& m_schedule;
  std::function<StopChoice()> m_askStop;
  std::function<std::time_t()> m_clock;
};

}  // namespace taruvo
