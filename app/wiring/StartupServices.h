// What start-up and the access need before the first window: posting from
// worker threads, the timer schedule (TIMER.DAT) and the settings sheets,
// and the first-run, frame and default-mailer steps of the front end. Then
// the start itself.
#pragma once

#include <memory>

#include "appcore/SettingsSheets.h"
#include "appcore/access/TimerDataSchedule.h"
#include "appcore/instance/CommandLine.h"
#include "foundation/ui/QtUiPost.h"
#include "options/ProgramSettingsSheets.h"
#include "transfer/CTimerData.h"

namespace taruvo {

class ProgramCore;

class StartupServices {
 public:
  StartupServices(ProgramCore& core, const CommandLineOptions& options);
  StartupServices(const StartupServices&) = delete;
  StartupServices& operator=(const StartupServices&) = delete;

  // Worker threads (the access) reach the windows through the event loop.
  QtUiPost uiPost;
  CTimerData timerData;
  TimerDataSchedule timerSchedule;
  // The editor's and the mail window's sheets are built; the others wait
  // for the options subsystem.
  const std::unique_ptr<ProgramSettingsSheets> settingsSheets;
};

// Starts the program on the data folder (CTaruvoApp::InitInstance); false
// once a failed start has been ended.
bool StartProgram(ProgramCore& core, const CommandLineOptions& options);

}  // namespace taruvo
