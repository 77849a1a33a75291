// Opening the settings sheets and what follows their OK.
#include "app/commands/SettingsSheetCommands.h"

#include <memory>

#include "app/commands/ApplicationCommands.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "appcore/SettingsSheets.h"
#include "appcore/TCCNotify.h"
#include "appcore/access/AccessControl.h"
#include "appcore/settings/MailDisplayFromSettings.h"
#include "platform/services/UserPrompt.h"
#include "transfer/AccountListEditor.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

namespace {

using SheetHooksPtr = std::shared_ptr<const SettingsSheetHooks>;

// Without an access object nothing can run, so the sheets stay available.
bool SheetAccessRunning(const SettingsSheetHooks& hooks) { return hooks.access != nullptr && hooks.access->Running(); }

// False covers both a missing sheets object and a sheet that did not end with OK, and the callers
// stop on either. True therefore proves that hooks.sheets is set, which the later WriteSheetFiles
// calls rely on.
bool ShowSettingsSheet(const SettingsSheetHooks& hooks, SettingsSheet sheet, bool atFontPage = false) {
  return hooks.sheets != nullptr && hooks.sheets->Show(sheet, atFontPage);
}

// What open windows hold of SETTING.DAT follows the sheet's OK before they
// are told of it.
void ApplySheetSettings(const SettingsSheetHooks& hooks) {
  // Without settings the windows keep their copies, but the compose hook below still runs.
  if (hooks.settings != nullptr) {
    ApplyAppSettingsToMailWindow(*hooks.settings);
    ApplyAppSettingsToReadingPane(*hooks.settings);
    // Replies quote the header lines the sheet chose from now on.
    ApplyAppSettingsToMailDisplay(*hooks.settings);
  }
  if (hooks.composeSettingsChanged) hooks.composeSettingsChanged();
}

// A failed write is told to the user and not returned, so the callers carry on with their
// remaining steps and the new values stay in use in memory.
void SaveSheetSettings(const SettingsSheetHooks& hooks) { SaveOrTellNotSaved(hooks.saveSettings); }

void TellChildFrames(const SettingsSheetHooks& hooks, std::uint32_t code) {
  if (hooks.sendToChildFrames) hooks.sendToChildFrames(code);
}

void NotifySheetChange(const SettingsSheetHooks& hooks, std::uint32_t kind) {
  if (hooks.notifyControlCenter) hooks.notifyControlCenter(kind);
}

}  // namespace

// The command is already disabled during an access, but this function can also be called directly,
// past the table, so it checks again and says why it refuses.
void RunAutoPilotSheet(const SettingsSheetHooks& hooks, bool atDialUpPage) {
  if (SheetAccessRunning(hooks)) {
    CurrentPrompt().Message(kBusyWithAccessMessage, UserPrompt::Kind::Warning);
    return;
  }
  // The hold lasts until the function returns, so no timer access starts while the sheet is open
  // or while its values are applied and saved. It is a pointer because there may be no access
  // object to hold.
  std::unique_ptr<AccessControl::CTimerDisabler> hold;
  if (hooks.access != nullptr) hold = std::make_unique<AccessControl::CTimerDisabler>(*hooks.access);
  // Show's second argument picks a page of the sheet: the dial-up page here, the fonts page for
  // the other sheets.
  if (hooks.sheets == nullptr || !hooks.sheets->Show(SettingsSheet::kAutoPilot, atDialUpPage)) return;
  ApplySheetSettings(hooks);
  SaveSheetSettings(hooks);
}

namespace {

void RunMailWindowSheet(const SettingsSheetHooks& hooks, bool atFontPage) {
  if (!ShowSettingsSheet(hooks, SettingsSheet::kMailWindow, atFontPage)) return;
  ApplySheetSettings(hooks);
  // SETTING.DAT (with the new line-breaking characters and IMEControl)
  // before the sheet's own BROWSE.DAT and BROWSKEY.DAB.
  SaveSheetSettings(hooks);
  // This runs even when writing SETTING.DAT failed. The frames are told last, after
  // ApplySheetSettings has renewed the values they draw with.
  hooks.sheets->WriteSheetFiles(SettingsSheet::kMailWindow);
  TellChildFrames(hooks, kNotifyDisplaySettings);
  NotifySheetChange(hooks, kTCCMarkDisplay);
}

// Only the control center is told of this sheet; the child frames get no code.
void RunControlCenterSheet(const SettingsSheetHooks& hooks, bool atFontPage) {
  if (!ShowSettingsSheet(hooks, SettingsSheet::kControlCenter, atFontPage)) return;
  ApplySheetSettings(hooks);
  NotifySheetChange(hooks, kTCCSettings);
  SaveSheetSettings(hooks);
}

// Unlike the other sheets, nothing is applied or saved here after OK; that is left to the hook.
void RunEditorSheet(const SettingsSheetHooks& hooks, bool atFontPage) {
  if (hooks.showEditorSheet) hooks.showEditorSheet(atFontPage);
}

}  // namespace

// The openers share one copy of the hooks, so they stay usable after the caller's struct is gone.
// The copy still holds plain pointers, so the sheets, access and settings objects must outlive the
// openers.
FontPageOpeners MakeFontPageOpeners(const SettingsSheetHooks& given) {
  const SheetHooksPtr hooks = std::make_shared<const SettingsSheetHooks>(given);
  FontPageOpeners openers;
  openers.controlCenter = [hooks] { RunControlCenterSheet(*hooks, true); };
  openers.mailWindow = [hooks] { RunMailWindowSheet(*hooks, true); };
  openers.editor = [hooks] { RunEditorSheet(*hooks, true); };
  return openers;
}

// The handlers share one constant set of hooks, which lives as long as any of them does. Hooks
// changed by the caller afterwards have no effect here.
void AddSettingsSheetCommands(CommandTable& table, SettingsSheetHooks given) {
  const SheetHooksPtr hooks = std::make_shared<const SettingsSheetHooks>(std::move(given));
  table.On(
      kCmdAutoPilotSettings, [hooks] { RunAutoPilotSheet(*hooks, false); },
      [hooks](CommandState& s) { s.enabled = !SheetAccessRunning(*hooks); });
  table.On(kCmdSendingSettings, [hooks] {
    if (!ShowSettingsSheet(*hooks, SettingsSheet::kSending)) return;
    ApplySheetSettings(*hooks);
    SaveSheetSettings(*hooks);
    // Sent after the save, and only on OK; a cancelled sheet leaves the control center untouched.
    NotifySheetChange(*hooks, kTCCToDoChanged);
  });
  table.On(kCmdMailWindowSettings, [hooks] { RunMailWindowSheet(*hooks, false); });
  table.On(kCmdControlCenterSettings, [hooks] { RunControlCenterSheet(*hooks, false); });
  table.On(kCmdOtherSettings, [hooks] {
    if (!ShowSettingsSheet(*hooks, SettingsSheet::kOtherSettings)) return;
    ApplySheetSettings(*hooks);
    // Both codes go out after the new values are applied, so a frame that restarts its auto-save
    // reads the new settings.
    TellChildFrames(*hooks, kNotifyRestartAutoSave);
    TellChildFrames(*hooks, kNotifyDisplaySettings);
    // SETTING.DAT before the sheet's FOLDERS.DAB.
    SaveSheetSettings(*hooks);
    hooks->sheets->WriteSheetFiles(SettingsSheet::kOtherSettings);
  });
  // The result is dropped because nothing is applied or saved for this sheet itself; a sheet
  // opened through its font page openers does its own follow-up.
  table.On(kCmdCheckColours, [hooks] { (void)ShowSettingsSheet(*hooks, SettingsSheet::kColourCheck); });
  table.On(kCmdEditorSettings, [hooks] { RunEditorSheet(*hooks, false); });
}

}  // namespace taruvo
