// The services start-up needs, and the start.
#include "app/wiring/StartupServices.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "app/commands/AccountCommands.h"
#include "app/instance/CDefaultMailerDialog.h"
#include "app/instance/DefaultMailer.h"
#include "app/startup/ProgramStart.h"
#include "app/wiring/ProgramCore.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/settings/BrowserCustomizeInstall.h"

namespace taruvo {

namespace {

// The mail-window sheet edits copies of the application's customisation and
// one-key bindings, over the main frame.
ProgramSettingsSheets::Hooks MailWindowSheetHooks(ProgramCore& core) {
  ProgramSettingsSheets::Hooks hooks;
  hooks.customize = [&core] { return core.app.BrowserCustomize(); };
  hooks.keys = [&core] { return core.app.BrowseKeys(); };
  hooks.parent = [&core]() -> QWidget* { return core.frontEnd.Frame(); };
  hooks.dataFolder = core.dataFolder;
  hooks.folders = [&core] { return core.app.DefaultFolders(); };
  hooks.isDefaultMailer = [&core] {
    return IsDefaultMailer(QCoreApplication::applicationFilePath().toStdString(), core.dataFolder);
  };
  hooks.runDefaultMailerDialog = [&core](QWidget* parent) {
    CDefaultMailerDialog dialog(QCoreApplication::applicationFilePath().toStdString(), core.dataFolder, parent);
    (void)dialog.exec();
  };
  return hooks;
}

}  // namespace

StartupServices::StartupServices(ProgramCore& core, const CommandLineOptions& options)
    : timerSchedule(timerData),
      settingsSheets(std::make_unique<ProgramSettingsSheets>(core.context.Settings(), MailWindowSheetHooks(core))) {
  core.app.SetTimerData(&timerData);
  // The first run offers the colour check, then the account list starting
  // with a new account.
  core.frontEnd.SetFirstRunDialogs([this, &core] {
    (void)settingsSheets->Show(SettingsSheet::kColourCheck, false);
    const bool none = core.app.Accounts() == nullptr || core.app.Accounts()->Accounts.empty();
    RunAccountList(core.app, core.context, {}, nullptr, none);
  });
  // Whether the user works with maximised child windows is kept in
  // SETTING.DAT from one run to the next.
  core.frontEnd.SetFrameCreated(
      [&core] { core.session.childrenMaximized = core.context.Settings().MDIMaximized != 0; });
  core.frontEnd.SetDefaultMailerOffer([&core, noQuestion = options.noDefaultMailerQuestion] {
    (void)OfferDefaultMailerAtStartup(core.context, noQuestion, QCoreApplication::applicationFilePath().toStdString());
  });
  // The mail windows follow BROWSE.DAT from before the first one opens.
  core.app.SetGlobalsLoaded([&core] { (void)InstallBrowserCustomize(core.app.BrowserCustomize()); });
}

bool StartProgram(ProgramCore& core, const CommandLineOptions& options) {
  StartupOptions startup;
  startup.mailtoMode = options.mailtoMode;
  startup.exclusionWait = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };
  if (core.app.InitInstance(startup)) return true;
  (void)core.app.ExitInstance();
  return false;
}

}  // namespace taruvo
