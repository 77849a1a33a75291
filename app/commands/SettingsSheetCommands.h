// The commands that open the settings sheets (32797 autopilot, 32890
// sending, 32832 mail window, 32964 control center, 32891 editor, 32976 other
// settings, 33012 the colour check) and what follows each sheet's OK:
// SETTING.DAT written, the child frames and the control center told.
#pragma once

#include <cstdint>
#include <functional>

#include "options/fonts/CCheckColorsDialog.h"

namespace taruvo {

class AccessControl;
class CommandTable;
class SettingsSheets;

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
  // After the mail-window sheet's OK, before the windows are told: the
  // changed customisation is applied and written.
  std::function<void()> mailWindowSettingsChanged;
  // After the OK of a sheet that changes what the reading panes take from
  // SETTING.DAT (the links of the general sheet, the line-breaking
  // characters of the mail-window sheet), before the windows are told.
  std::function<void()> readingSettingsChanged;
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
