// The commands of the running program: the access's, browsing's, the
// application's, the settings sheets' and maintenance's.
#include <QApplication>
#include <QCoreApplication>
#include <cstdint>
#include <utility>

#include "app/commands/ApplicationCommands.h"
#include "app/commands/DistributionGroupsCommand.h"
#include "app/commands/MaintenanceCommands.h"
#include "app/commands/SettingsSheetCommands.h"
#include "app/commands/SortRulesCommand.h"
#include "app/commands/WhosWhoCommand.h"
#include "app/browsing/MailWindows.h"
#include "app/compose/ComposeWindows.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "app/wiring/StartupServices.h"
#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

namespace {

// Gives each command group the hooks it needs and registers the commands in one table,
// parts.accessCommands. InstallCommands lets the browsing parts add theirs first, then the sorting
// rules, the Rid'o Zed list and the distribution groups, and then calls the three helpers here,
// which fill a hook struct with lambdas and move it into the group's Add function. The lambdas
// read the settings and the access's state when they are called, not at installation, and hold
// references, so parts, core, windows and startup must outlive the use of the table.
void AddApplicationCommandsOf(RunParts& parts, ProgramCore& core) {
  CMainFrame& frame = parts.frame;
  AppContext& context = core.context;
  AccessControl& access = parts.access.Control();
  CTaruvoApp& app = core.app;
  ApplicationCommandHooks hooks;
  // Taken once, at installation, so the application object must already exist; the settings read
  // by the hooks below are looked up again at each call.
  hooks.programFolder = PathFromWide(FromQString(QCoreApplication::applicationDirPath()));
  hooks.dataFolder = core.dataFolder;
  hooks.keepsUserMessageId = [&context] { return context.Settings().KeepUserMessageId != 0; };
  hooks.accessRunning = [&access] { return access.Running(); };
  hooks.showOpenErrors = [&context] { return context.Settings().ShowShellExecuteError != 0; };
  hooks.saveWorkspace = [&frame] { frame.Hooks().saveWorkspace(); };
  // Two broadcasts in this order: the ending notice goes out to the child frames before the
  // request to save their drafts.
  hooks.saveChildWindows = [&frame] {
    frame.SendToChildFrames(kNotifyWindowsEnding);
    frame.SendToChildFrames(kNotifySaveDraft);
  };
  hooks.saveFrameState = [&frame] { frame.SaveFrameState(); };
  hooks.saveAll = [&app] { return app.SaveAll(); };
  hooks.parent = [&frame]() -> QWidget* { return &frame; };
  hooks.newSendDialog = [&parts] { parts.sendDialogs.OpenNewMail(0); };
  AddApplicationCommands(parts.accessCommands, std::move(hooks));
}

void AddSettingsSheetCommandsOf(RunParts& parts, ProgramCore& core, StartupServices& startup,
                                ComposeWindows& compose) {
  CMainFrame& frame = parts.frame;
  AppContext& context = core.context;
  SettingsSheetHooks hooks;
  // A borrowed pointer: startup keeps the ownership, and the copies of hooks made further down
  // carry the same pointer.
  hooks.sheets = startup.settingsSheets.get();
  hooks.access = &parts.access.Control();
  hooks.showEditorSheet = [&compose, &frame](bool atFontPage) { compose.ShowEditorSettings(&frame, atFontPage); };
  hooks.saveSettings = [&context] { return context.SaveSettingsNow(); };
  hooks.notifyControlCenter = [](std::uint32_t kind) { PostNotifyControlCenter(kind); };
  hooks.sendToChildFrames = [&frame](std::uint32_t code) { frame.SendToChildFrames(code); };
  // Every open window follows what a sheet changed in SETTING.DAT: the
  // mail windows and reading panes through these settings, the compose
  // windows through their editor settings.
  hooks.settings = &context.Settings();
  // False here and true in the callback below: the argument tells the compose windows whether the
  // break characters are what changed.
  hooks.composeSettingsChanged = [&compose] { compose.SettingsChanged(false); };
  // Changed line-breaking characters rebuild the editor's tables.
  startup.settingsSheets->SetBreakCharactersChanged([&compose] { compose.SettingsChanged(true); });
  // The Access dialog opens the autopilot sheet at its dial-up page, and
  // follows its OK.
  startup.settingsSheets->SetRefreshAccessDialog([&parts] { parts.access.RefreshAccessDialog(); });
  // Copies hooks as it stands now, so this line and the next belong after the last field is set
  // and before the move. A field assigned later would still be empty in the autopilot sheet's
  // copy.
  parts.access.SetDialUpSettings([hooks] { RunAutoPilotSheet(hooks, true); });
  startup.settingsSheets->SetFontPageOpeners(MakeFontPageOpeners(hooks));
  AddSettingsSheetCommands(parts.accessCommands, std::move(hooks));
}

// Clearing the new marks, the maintenance and the log imports.
void AddMaintenanceCommandsOf(RunParts& parts, ProgramCore& core, ProgramWindows& windows) {
  CMainFrame& frame = parts.frame;
  CTaruvoApp& app = core.app;
  MaintenanceCommandHooks hooks;
  hooks.access = &parts.access.Control();
  hooks.tools = &parts.maintenanceTools;
  // Sends the ending notice alone, without the draft save that saveChildWindows adds for the
  // application's commands.
  hooks.tellWindowsEnding = [&frame] { frame.SendToChildFrames(kNotifyWindowsEnding); };
  MailWindows& mailWindows = windows.mailWindows;
  // The list of windows is asked for at the call, so it covers those open at that moment, not
  // those open at installation.
  hooks.showMailboxesAgain = [&mailWindows] {
    for (CTBrowserFrame* window : mailWindows.Windows()) window->ShowMailboxAgain();
  };
  hooks.saveAll = [&app] { return app.SaveAll(); };
  AddMaintenanceCommands(parts.accessCommands, std::move(hooks));
}

}  // namespace

Installation InstallCommands(RunParts& parts, ProgramCore& core, ProgramWindows& windows, StartupServices& startup,
                             const CommandLineOptions& options) {
  AccessCommands& commands = parts.accessCommands;
  parts.browsing.AddCommands(commands);
  parts.browseModes.AddCommands(commands);
  parts.oneKey.AddCommands(commands);
  CTaruvoApp& app = core.app;
  AppContext& context = core.context;
  AccessControl& access = parts.access.Control();
  CMainFrame& frame = parts.frame;
  ProgramWhosWho& whosWho = parts.whosWho;
  // The sorting rules, refused while an access runs; the rule editor picks
  // accounts and address-book entries.
  SortRulePickers pickers;
  pickers.accounts = [&app] { return PickAccountAddresses(app); };
  // A pick that was not confirmed gives nullopt, while a confirmed one with no entries gives an
  // empty list, so the rule editor can tell the two apart.
  pickers.addresses = [&whosWho]() -> std::optional<std::vector<std::u16string>> {
    std::vector<ADDRESS_NAME> picked;
    // The parent is looked up at the moment of picking: the modal window then active, or null when
    // there is none.
    if (!whosWho.Pick(picked, QApplication::activeModalWidget())) return std::nullopt;
    std::vector<std::u16string> addresses;
    for (const ADDRESS_NAME& entry : picked) addresses.push_back(entry.address);
    return addresses;
  };
  // The command outlives this function, so it keeps its own copy of the local pickers; the other
  // captures refer to objects of the run.
  commands.On(
      kCmdSortRules,
      [&app, &context, &access, &frame, pickers] { RunSortRules(app, context, access, frame, pickers); },
      [&access](CommandState& s) { s.enabled = !access.Running(); });
  // The Rid'o Zed list, opened plainly outside a mail window.
  commands.On(
      kCmdShowRidoZed, [&whosWho] { whosWho.RunPlain(); }, [](CommandState& s) { s.enabled = true; });
  // The distribution groups, off while an access runs.
  AddDistributionGroupsCommand(commands, access,
                               [&app, &access, &whosWho, &frame] { RunDistributionGroups(app, access, whosWho, &frame); });
  AddApplicationCommandsOf(parts, core);
  AddSettingsSheetCommandsOf(parts, core, startup, windows.compose);
  AddMaintenanceCommandsOf(parts, core, windows);
  frame.SetApplicationTarget(&parts.accountCommands);
  commands.HandleDeferredAccess(frame.Hooks(), options.access);
  // An empty owner: the commands and callbacks set here are not taken back when it goes.
  return {};
}

}  // namespace taruvo
