// The process's first steps, before the data folder is opened.
#include "app/wiring/ProcessStart.h"

#include <QApplication>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frames/ProgramIcon.h"
#include "app/instance/InstanceRegistry.h"
#include "app/startup/ProgramStart.h"
#include "appcore/startup/CTaruvoApp.h"
#include "appcore/startup/HalfUpdatedProgram.h"
#include "codec/textfile/CharsetChooser.h"
#include "codec/ui/QtCharsetChooser.h"
#include "foundation/ui/ButtonOrderStyle.h"
#include "foundation/ui/DialogCentring.h"
#include "foundation/ui/DialogProse.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/MessageBoxLayout.h"
#include "foundation/ui/QtSystemBeep.h"
#include "foundation/ui/QtTranslations.h"
#include "foundation/ui/QtUserPrompt.h"
#include "foundation/ui/ScreenFit.h"
#include "foundation/ui/UntitledWindows.h"
#include "platform/files/HeapReuse.h"
#include "platform/process/ProgramFolder.h"
#include "platform/services/SystemBeep.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

struct QtUserServices {
  QtUserPrompt prompt;
  QtCharsetChooser charsetChooser;
  QtSystemBeep beep;
};

}  // namespace

void PrepareProcess() {
  KeepFreedHeapForReuse();
  std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const CommandLineOptions options = ParseCommandLine(arguments, "/");
  if (!options.showHelp && !options.showVersion) return std::nullopt;
  const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "taruvo").filename().string();
  if (options.showVersion) std::fputs(CommandLineVersion().c_str(), stdout);
  if (options.showHelp) std::fputs(CommandLineUsage(name).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

void SetUpQtApplication(QApplication& app) {
  QApplication::setStyle(new ButtonOrderStyle);
  QApplication::setApplicationName(QStringLiteral("taruvo"));
  // Windows without an owner (the start-up's boxes) show the program's icon too.
  QApplication::setWindowIcon(ProgramIcon());
  // No display name: Qt would add it to every window's title, and the
  // program's titles name it themselves ("タルボ - yamada@example.test");
  // a window without a title shows the program's name.
  TitleUntitledWindows(app);
  // The editor's default font depends on the screen's width; the settings'
  // defaults are made after this.
  FollowScreenWidthForDefaultFont();
  // Every dialog opens centred on its owner (or the screen), frame and all.
  // Installed before the screen fit, it sees a dialog after the fit has
  // sized it, and centres it again as the dialog's own show sizes it.
  CentreDialogsAsShown(app);
  // No window opens past the edges of a small screen.
  KeepWindowsOnScreen(app);
  // Every message box is as wide as its text, broken where a reader expects.
  LayOutEveryMessageBox(app);
  // And every dialog's wrapping text, as it shows and as it changes.
  LayOutEveryDialogProse(app);
  // Qt's own buttons (はい, いいえ, キャンセル) and dialogs speak the
  // program's language.
  if (!InstallQtJapaneseTranslations(app)) {
    std::fprintf(stderr, "taruvo: Qt's Japanese translations were not found; its own buttons stay in English\n");
  }
}

CommandLineOptions ReadCommandLine(int argc, char** argv) {
  std::error_code cwdError;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLineOptions options = ParseCommandLine(arguments, std::filesystem::current_path(cwdError));
  if (!options.folderGiven) {
    const char* home = std::getenv("HOME");
    options.dataFolder = std::filesystem::path(home ? home : ".") / "TaruvoData";
  }
  return options;
}

Installation InstallUserServices() {
  auto services = std::make_shared<QtUserServices>();
  Installation installed;
  // The services live until their slots are empty again.
  installed.OnEnd([services] {});
  installed.Slot(SetCurrentPrompt, &services->prompt);
  installed.Slot(SetCurrentCharsetChooser, &services->charsetChooser);
  installed.Slot(SetSystemBeep, &services->beep);
  return installed;
}

std::optional<int> RefuseHalfUpdatedProgram() {
  switch (UndoHalfUpdate(ProgramFolder())) {
    case HalfUpdate::kNone: return std::nullopt;
    case HalfUpdate::kUndone: CurrentPrompt().Message(kMsgHalfUpdateUndone, UserPrompt::Kind::Information); return 1;
    case HalfUpdate::kStillHalf: break;
  }
  CurrentPrompt().Message(kMsgHalfUpdatedProgram, UserPrompt::Kind::Error);
  return 1;
}

std::optional<int> OwnDataFolder(InstanceRegistry& registry, const CommandLineOptions& options) {
  // A wrong clock or a missing folder ends this start before it may hand a
  // request to a running one.
  if (!CTaruvoApp::CheckBeforeOwning(options.dataFolder, options.mailtoMode, std::time(nullptr))) return 1;
  const InstanceRegistry::Start start = registry.Open(options);
  ShowStartMessage(start);
  if (start.role != InstanceRegistry::Role::kSecond) return std::nullopt;
  return start.handOver == HandOverResult::kTaken ? 0 : 1;
}

}  // namespace taruvo
