// One installer per subsystem of the running program, in the order main
// calls them. Each wires the parts to the windows and to each other and
// returns the owner of what it installed into process-wide slots and hooks;
// the owner's destruction undoes it. A new subsystem gets an installer here
// (and its parts in RunParts) and one line in main.
#pragma once

#include "app/wiring/Installation.h"
#include "appcore/instance/CommandLine.h"

namespace taruvo {

class InstanceRegistry;
class ProgramCore;
class ProgramWindows;
class RunParts;
class StartupServices;

// Before start-up, which runs its conversion steps: the predecessor's
// stored articles decode, its log readers ask through dialogs, and data of
// old versions is converted.
Installation InstallMigration(ProgramCore& core, ProgramWindows& windows);

// Idle messages go to the main frame or its children; counts published by
// the room stores reach the windows at the next pass.
Installation InstallIdleSteps(RunParts& parts);
// The access: the frame and idle queue its end reaches, the steps after it,
// the browse-mode switch, the mailbox tree's view of it, the compose
// windows' say before it starts.
Installation InstallAccess(RunParts& parts, ProgramCore& core, ProgramWindows& windows);
// The to-do list's checks and page, replies, and the send dialog's address
// book.
Installation InstallComposition(RunParts& parts, ProgramCore& core, ProgramWindows& windows);
// Nested mails, the attached-file warning's setting, links (the compose
// windows' address links too) and the header viewer.
Installation InstallReading(RunParts& parts, ProgramCore& core);
// What is recorded before the settings are saved, the control center and
// its services.
Installation InstallControlCenter(RunParts& parts, ProgramCore& core, ProgramWindows& windows);
// Later starts on the same data folder, and the main frame's hooks.
Installation InstallFrameHooks(RunParts& parts, ProgramCore& core, ProgramWindows& windows,
                               InstanceRegistry& registry);
// The commands of the application, the access, browsing and settings.
Installation InstallCommands(RunParts& parts, ProgramCore& core, ProgramWindows& windows, StartupServices& startup,
                             const CommandLineOptions& options);
// The run begins: the access may start, a signal ends the program, the
// window shows, and the idle passes run; installed last, so they stop first.
Installation StartRun(RunParts& parts, ProgramCore& core, ProgramWindows& windows, const CommandLineOptions& options);
// Ends the program after the run: saves (CTaruvoApp::ExitInstance), ends at
// once while an access thread still runs, then closes the control center and
// the main frame. The exit code.
int EndProgram(ProgramCore& core, ProgramWindows& windows, RunParts& parts, int result);

}  // namespace taruvo
