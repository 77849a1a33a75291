// The taruvo program: the Qt application over the data folder named on the
// command line (default ~/TaruvoData). This is the composition root: each
// subsystem is built and installed by name (app/wiring/), and what a run
// installs is undone in reverse when its owner goes.
#include <QApplication>
#include <optional>

#include "app/frames/WindowReport.h"
#include "app/instance/InstanceRegistry.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProcessStart.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "app/wiring/StartupServices.h"

int main(int argc, char** argv) {
  using namespace taruvo;
  PrepareProcess();
  if (const std::optional<int> answered = AnswerInformationOptions(argc, argv)) return *answered;
  QApplication qtApplication(argc, argv);
  SetUpQtApplication(qtApplication);
  // For the tests under Xvfb only: off unless TARUVO_WINDOW_REPORT names a file.
  const WindowReport windowReport;
  const CommandLineOptions options = ReadCommandLine(argc, argv);
  const Installation userServices = InstallUserServices();
  if (const std::optional<int> refused = RefuseHalfUpdatedProgram()) return *refused;
  // One owner per data folder: a later start hands its request over and ends.
  InstanceRegistry registry;
  if (const std::optional<int> handedOver = OwnDataFolder(registry, options)) return *handedOver;
  ProgramCore core(options.dataFolder);
  ProgramWindows windows(core);
  const Installation migration = InstallMigration(core, windows);
  StartupServices startup(core, options);
  // Built once start-up has loaded the lists; outlives the run.
  std::optional<RunParts> parts;
  int result = 1;
  {
    const Installation roomWindows = InstallRoomWindowOpener(windows);
    if (!StartProgram(core, options)) return 1;
    parts.emplace(core, windows, startup);
    const Installation idleSteps = InstallIdleSteps(*parts);
    const Installation access = InstallAccess(*parts, core, windows);
    const Installation composition = InstallComposition(*parts, core, windows);
    const Installation reading = InstallReading(*parts, core);
    const Installation controlCenter = InstallControlCenter(*parts, core, windows);
    const Installation frameHooks = InstallFrameHooks(*parts, core, windows, registry);
    const Installation commands = InstallCommands(*parts, core, windows, startup, options);
    const Installation run = StartRun(*parts, core, windows, options);
    result = QApplication::exec();
  }  // the run's installations end here, last first
  return EndProgram(core, windows, *parts, result);
}
