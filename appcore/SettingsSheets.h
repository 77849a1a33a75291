// The settings sheets of the options subsystem as the application's commands
// open them: one call per sheet, modal, true after OK. The pages read and
// write the settings themselves; what follows OK (saving, telling the
// windows) is the commands' (SettingsSheetCommands), SETTING.DAT first.
#pragma once

namespace taruvo {

enum class SettingsSheet {
  kAutoPilot,      // "オートパイロット設定"
  kSending,        // "メール送信設定"
  kMailWindow,     // "メールウィンドウ設定"
  kControlCenter,  // "コントロールセンター設定"
  kOtherSettings,  // "その他の設定"
  kColourCheck,    // the colour check (CCheckColorsDialog)
};

class SettingsSheets {
 public:
  virtual ~SettingsSheets() = default;
  // atSpecialPage: the autopilot sheet at its dial-up page, the mail-window
  // and control-center sheets at their font-and-colour page (the menu opens
  // each at its first page). The sheets belong to the main frame.
  [[nodiscard]] virtual bool Show(SettingsSheet sheet, bool atSpecialPage) = 0;
  // After an OK and the writing of SETTING.DAT: the files the sheet keeps
  // of its own (the mail-window sheet's BROWSE.DAT and BROWSKEY.DAB).
  virtual void WriteSheetFiles(SettingsSheet /*sheet*/) {}
};

}  // namespace taruvo
