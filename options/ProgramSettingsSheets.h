// The settings sheets as the program opens them: the mail-window,
// control-center, sending, general and autopilot sheets and the colour
// check. The general sheet's FOLDERS.DAB is written when the command has
// written SETTING.DAT (WriteSheetFiles); the autopilot
// sheet's puts the dial-up passwords into the current secret store. On the
// mail-window sheet's OK the application's customisation and bindings take
// the sheet's copies, the mail windows' installed settings follow them,
// SETTING.DAT's IMEControl follows DisableIME and the line-breaking
// characters are stored; BROWSE.DAT and BROWSKEY.DAB are written when the
// command has written SETTING.DAT (WriteSheetFiles; a failure is told), or
// at once when the first run's colour check opened the sheet. On the
// control-center sheet's OK its settings are taken; writing SETTING.DAT and
// telling the windows is the command's.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "appcore/SettingsSheets.h"
#include "options/fonts/CCheckColorsDialog.h"

class QWidget;

namespace taruvo {

struct AppSettings;
class CDefaultFolderData;
class DialUpEntries;
class CTBKCustomizeList;
class CTBrowserCustomizeData;

class ProgramSettingsSheets final : public SettingsSheets {
 public:
  struct Hooks {
    // The application's customisation and bindings; null before start-up
    // loaded them (the sheet then does not open).
    std::function<CTBrowserCustomizeData*()> customize;
    std::function<CTBKCustomizeList*()> keys;
    // The sheets' parent window; while it is not shown they open without one.
    std::function<QWidget*()> parent;
    // The line-breaking characters changed: the editor rebuilds its tables.
    std::function<void()> breakCharactersChanged;
    // The data folder (FWDLINES.DAT, FOLDERS.DAB, COLORS.DAT).
    std::filesystem::path dataFolder;
    // The application's default folders; null before start-up loaded them.
    std::function<CDefaultFolderData*()> folders;
    // The general sheet's default-mailer state and dialog.
    std::function<bool()> isDefaultMailer;
    std::function<void(QWidget*)> runDefaultMailerDialog;
    // The autopilot sheet's dial-up entries (NetworkManager's when null) and
    // the Access dialog's refresh after its OK.
    std::shared_ptr<DialUpEntries> dialUpEntries;
    std::function<void()> refreshAccessDialog;
  };

  ProgramSettingsSheets(AppSettings& settings, Hooks hooks);
  bool Show(SettingsSheet sheet, bool atSpecialPage) override;
  void WriteSheetFiles(SettingsSheet sheet) override;
  // For a hook whose owner is made after the sheets (the editor's windows).
  void SetBreakCharactersChanged(std::function<void()> hook) { m_hooks.breakCharactersChanged = std::move(hook); }
  void SetRefreshAccessDialog(std::function<void()> hook) { m_hooks.refreshAccessDialog = std::move(hook); }
  // What the colour check's buttons run (the sheet commands at their
  // fonts page); set once the commands exist.
  void SetFontPageOpeners(FontPageOpeners openers) { m_openers = std::move(openers); }

 private:
  // writeFiles: BROWSE.DAT and BROWSKEY.DAB after an OK at once.
  bool ShowMailWindowSheet(bool atFontPage, bool writeFiles);
  void WriteMailWindowFiles();
  bool ShowControlCenterSheet(bool atFontPage);
  bool ShowColourCheck();
  bool ShowSendingSheet();
  bool ShowOtherSettingsSheet();
  bool ShowAutoPilotSheet(bool atDialUpPage);
  QWidget* Parent() const;

  AppSettings& m_settings;
  Hooks m_hooks;
  FontPageOpeners m_openers;
};

}  // namespace taruvo
