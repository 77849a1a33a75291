// The start of the process before any data is touched: its settings, the
// information options, the Qt application's look and language, the command
// line, the Qt forms of the user services and the one owner per data folder.
#pragma once

#include <optional>

#include "app/wiring/Installation.h"
#include "appcore/instance/CommandLine.h"

class QApplication;

namespace taruvo {

class InstanceRegistry;

// Freed heap kept for reuse; a write past the file-size limit fails like
// any failed write instead of ending the program.
void PrepareProcess();
// --help and --version print their text and give the exit code, before
// anything starts (no display is needed); nothing otherwise.
std::optional<int> AnswerInformationOptions(int argc, char** argv);
// The style, names and Japanese translations of Qt's own buttons and dialogs.
void SetUpQtApplication(QApplication& app);
// The options of the command line; without a data folder, ~/TaruvoData.
CommandLineOptions ReadCommandLine(int argc, char** argv);
// The user is asked through Qt dialogs (prompt, charset choice, beep).
Installation InstallUserServices();
// A program whose own folder the installer left halfway through an update
// (old and new files mixed) puts the old files back, says so and gives the
// exit code (the user starts the old program again); one whose update is
// still going on, or could not be undone, says so too. Nothing otherwise.
// Asked before the data folder is touched.
std::optional<int> RefuseHalfUpdatedProgram();
// Takes the data folder for this run, once the clock and the folder passed
// their checks (exit code 1 when not); a later start hands its request to
// the owner and gets the exit code it ends with.
std::optional<int> OwnDataFolder(InstanceRegistry& registry, const CommandLineOptions& options);

}  // namespace taruvo
