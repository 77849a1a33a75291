// The commands that open the settings sheets (32797 autopilot, 32890
// sending, 32832 mail window, 32964 control center, 32891 editor, 32976 other
// settings, 33012 the colour check) and what follows each sheet's OK: the
// open windows' copies of SETTING.DAT taken anew, SETTING.DAT written, the
// child frames and the control center told.
#pragma once

#include <cstdint>
#include <functional>

#include "options/fonts/CCheckColorsDialog.h"

namespace taruvo {

class AccessControl;
class CommandTable;
class SettingsSheets;
struct AppSettings;

struct SettingsSheetHooks {
  SettingsSheets* sheets = nullptr;
  // Refusals while an access runs, and the timer held while a sheet that
  // changes what an access uses is open.
  AccessControl* access = nullptr;
  // The editor's sheet, whose pages are the editor's own (at its
  // fonts-and-colours page when asked).
  std::function<void(bool atFontPage)> showEditorSheet;
  // SETTING.DAT; false when it could not be written.
  std::function<bool()> saveSettings;
  std::function<void(std::uint32_t kind)> notifyControlCenter;
  std::function<void(std::uint32_t code)> sendToChildFrames;
  // SETTING.DAT as the sheets change it. After every sheet's OK, before the
  // windows are told, the mail windows and reading panes take its values
  // anew, so that a window opened before the change follows it as one
  // opened after it does (a confirmation switched on must be asked by both).
  AppSettings* settings = nullptr;
  // After the same OKs: the compose windows take the editor's part of
  // SETTING.DAT anew.
  std::function<void()> composeSettingsChanged;
};

void AddSettingsSheetCommands(CommandTable& table, SettingsSheetHooks hooks);
// The autopilot sheet as its command opens it (refused while an access runs,
// the timer held, SETTING.DAT written on OK), optionally at its dial-up page
// (the Access dialog's "ダイヤルアップ設定").
void RunAutoPilotSheet(const SettingsSheetHooks& hooks, bool atDialUpPage);

// The colour check's three buttons: the control-center, mail-window and
// editor sheets at their fonts-and-colours page, each followed by what its
// command does after OK.
FontPageOpeners MakeFontPageOpeners(const SettingsSheetHooks& hooks);

}  // namespace taruvo
