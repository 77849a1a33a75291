// The beginning of the run, once everything is installed, and the end of the
// program after it.
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/commands/ApplicationCommands.h"
#include "app/frames/CMainFrame.h"
#include "app/startup/TerminationSignals.h"
#include "app/startup/UnattendedEnd.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "migrate/ui/CLogMigStateDialog.h"
#include "platform/services/UserPrompt.h"
#include "ui/settings/BrowserCustomizeInstall.h"

namespace taruvo {

namespace {

// A message held back until the message loop runs.
void TellOnceShown(CMainFrame& frame, const std::u16string& text) {
  QTimer::singleShot(0, &frame, [text] { CurrentPrompt().Message(text, UserPrompt::Kind::Warning); });
}

}  // namespace

Installation StartRun(RunParts& parts, ProgramCore& /*core*/, ProgramWindows& windows,
                      const CommandLineOptions& options) {
  CMainFrame& frame = parts.frame;
  AccessControl& access = parts.access.Control();
  QObject::connect(&frame, &CMainFrame::TimerTick, &frame, [&access] { access.OnTimerTick(std::time(nullptr)); });
  access.SetAccessPending(options.accessPending);
  Installation installed;
  access.SetStartupComplete(true);
  installed.OnEnd([&access] { access.SetStartupComplete(false); });
  // A signal ends the program with nobody to answer: the compose windows'
  // text stays for the next start, and no question holds the end up.
  ComposeWindows& compose = windows.compose;
  OnTerminationSignals(&frame, [&frame, &compose] {
    EndUnattended(frame, [&compose] { return compose.KeepAllForNextRun(); });
  });
  // The frame shows from early in start-up, behind its questions; its role
  // tells the window manager (and whoever watches the screen) that the
  // start is over and the frame is the program's to use.
  frame.setWindowRole(QStringLiteral("main"));
  // Invalid options never stop the start: they are told once the loop runs.
  if (!options.deferredMessage.empty()) TellOnceShown(frame, options.deferredMessage);
  // The -A access starts once the message loop runs; until then it holds
  // the timer back.
  AccessCommands::QueueDeferredAccess(parts.idleQueue, options);
  // The idle passes are the last thing the run starts and the first it stops.
  IdleDispatcher& idle = parts.idle;
  IdleQueue& idleQueue = parts.idleQueue;
  windows.requestIdlePass = [&idle] { idle.RequestPass(); };
  installed.OnEnd([&windows, &idle, &idleQueue] {
    windows.requestIdlePass = nullptr;
    idle.Stop();
    idleQueue.Clear();
  });
  return installed;
}

int EndProgram(ProgramCore& core, ProgramWindows& windows, RunParts& parts, int result) {
  (void)InstallBrowserCustomize(nullptr);
  CLogMigStateDialog::DestroyAll();
  if (!core.app.ExitInstance()) CurrentPrompt().Message(kDataNotSavedMessage, UserPrompt::Kind::Error);
  if (parts.access.Thread().Running()) {
    // The access did not end in time: its thread still uses the windows
    // and lists, so the process ends here, saving nothing more.
    std::fprintf(stderr, "taruvo: the access did not end; ending without waiting for it\n");
    std::_Exit(result == 0 ? 1 : result);
  }
  // Before the frame that holds its windows.
  windows.controlCenter.reset();
  core.frontEnd.DestroyMainFrame();
  return result;
}

}  // namespace taruvo
