// The program's settings sheets.
#include "options/ProgramSettingsSheets.h"

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/dialup/NmcliDialUpEntries.h"
#include "foundation/settings/AppSettings.h"
#include "options/autopilot/AutoPilotSettingsSheet.h"
#include "options/fonts/CCheckColorsDialog.h"
#include "options/sending/COptionSendFwdDialog.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/mailwindow/MailWindowSettingsSheet.h"
#include "options/other/OtherSettingsSheet.h"
#include "options/sending/SendingSettingsSheet.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UserPrompt.h"
#include "ui/settings/BrowserCustomizeInstall.h"

namespace taruvo {

ProgramSettingsSheets::ProgramSettingsSheets(AppSettings& settings, Hooks hooks)
    : m_settings(settings), m_hooks(std::move(hooks)) {}

bool ProgramSettingsSheets::Show(SettingsSheet sheet, bool atSpecialPage) {
  switch (sheet) {
    case SettingsSheet::kMailWindow: return ShowMailWindowSheet(atSpecialPage, false);
    case SettingsSheet::kSending: return ShowSendingSheet();
    case SettingsSheet::kOtherSettings: return ShowOtherSettingsSheet();
    case SettingsSheet::kAutoPilot: return ShowAutoPilotSheet(atSpecialPage);
    case SettingsSheet::kControlCenter: return ShowControlCenterSheet(atSpecialPage);
    case SettingsSheet::kColourCheck: return ShowColourCheck();
  }
  return false;
}

QWidget* ProgramSettingsSheets::Parent() const {
  QWidget* parent = m_hooks.parent ? m_hooks.parent() : nullptr;
  // Before the main frame shows (the first run's colour check) a sheet
  // centred on it would open at the screen's corner: it centres on the
  // screen, as the first run's other dialogs do.
  return parent != nullptr && parent->isVisible() ? parent : nullptr;
}

bool ProgramSettingsSheets::ShowControlCenterSheet(bool atFontPage) {
  ControlCenterSettingsSheet sheet(m_settings, m_hooks.dataFolder, Parent());
  if (atFontPage) sheet.SetActivePage(ControlCenterSettingsSheet::kFontPage);
  if (sheet.exec() != QDialog::Accepted) return false;
  CopyControlCenterSettings(sheet.Copy(), m_settings);
  return true;
}

bool ProgramSettingsSheets::ShowColourCheck() {
  const std::function<CTBrowserCustomizeData*()> customize = m_hooks.customize;
  // Before the commands exist (the first run's check during start-up) the
  // two sheets of this class open by themselves; what they changed is
  // written with everything else.
  FontPageOpeners openers = m_openers;
  if (!openers.controlCenter) openers.controlCenter = [this] { (void)ShowControlCenterSheet(true); };
  if (!openers.mailWindow) openers.mailWindow = [this] { (void)ShowMailWindowSheet(true, true); };
  CCheckColorsDialog dialog(
      m_settings, [customize]() -> const CTBrowserCustomizeData* { return customize ? customize() : nullptr; },
      std::move(openers), Parent());
  (void)dialog.exec();
  // Its answer does not matter: the sheets it opened have done their work.
  return false;
}

bool ProgramSettingsSheets::ShowMailWindowSheet(bool atFontPage, bool writeFiles) {
  CTBrowserCustomizeData* customize = m_hooks.customize ? m_hooks.customize() : nullptr;
  CTBKCustomizeList* keys = m_hooks.keys ? m_hooks.keys() : nullptr;
  if (customize == nullptr || keys == nullptr) return false;
  MailWindowSettingsSheet sheet(*customize, *keys, m_settings.MesEditBadForBegin, m_settings.MesEditBadForEnd, Parent(),
                                m_hooks.dataFolder);
  if (atFontPage) sheet.SetActivePage(MailWindowSettingsSheet::kFontPage);
  if (sheet.exec() != QDialog::Accepted) return false;
  *customize = sheet.Copy();
  keys->Copy(sheet.Keys());
  // The windows follow at once, also when the colour check of the first
  // run opened the sheet before the commands exist.
  ApplyBrowserCustomize();
  m_settings.IMEControl = customize->DisableIME;
  if (sheet.BadForBegin() != m_settings.MesEditBadForBegin || sheet.BadForEnd() != m_settings.MesEditBadForEnd) {
    m_settings.MesEditBadForBegin = sheet.BadForBegin();
    m_settings.MesEditBadForEnd = sheet.BadForEnd();
    if (m_hooks.breakCharactersChanged) m_hooks.breakCharactersChanged();
  }
  if (writeFiles) WriteMailWindowFiles();
  return true;
}

void ProgramSettingsSheets::WriteSheetFiles(SettingsSheet sheet) {
  if (sheet == SettingsSheet::kMailWindow) WriteMailWindowFiles();
  if (sheet == SettingsSheet::kOtherSettings) {
    // A generation that cannot be written is told by the file itself.
    if (CDefaultFolderData* folders = m_hooks.folders ? m_hooks.folders() : nullptr) {
      (void)SaveDefaultFolders(m_hooks.dataFolder, *folders);
    }
  }
}

void ProgramSettingsSheets::WriteMailWindowFiles() {
  CTBrowserCustomizeData* customize = m_hooks.customize ? m_hooks.customize() : nullptr;
  CTBKCustomizeList* keys = m_hooks.keys ? m_hooks.keys() : nullptr;
  if (customize == nullptr || keys == nullptr) return;
  if (!customize->Save(m_hooks.dataFolder)) {
    CurrentPrompt().Message(u"BROWSE.DAT を保存できませんでした。", UserPrompt::Kind::Error);
  }
  // The key bindings' file tells its own failure.
  (void)SaveBrowseKeys(m_hooks.dataFolder, *keys);
}

bool ProgramSettingsSheets::ShowSendingSheet() {
  SendingSettingsSheet sheet(m_settings, m_hooks.dataFolder, Parent());
  if (sheet.exec() != QDialog::Accepted) return false;
  if (sheet.ForwardPage().HistorySaveFailed()) {
    CurrentPrompt().Message(u"FWDLINES.DAT を保存できませんでした。", UserPrompt::Kind::Error);
  }
  return true;
}

bool ProgramSettingsSheets::ShowAutoPilotSheet(bool atDialUpPage) {
  if (m_hooks.dialUpEntries == nullptr) m_hooks.dialUpEntries = std::make_shared<NmcliDialUpEntries>();
  AutoPilotSettingsSheet sheet(m_settings, m_hooks.dataFolder, *m_hooks.dialUpEntries, CurrentSecretStore(),
                               m_hooks.refreshAccessDialog, Parent());
  if (atDialUpPage) sheet.SetActivePage(AutoPilotSettingsSheet::kDialUpPage);
  return sheet.exec() == QDialog::Accepted;
}

bool ProgramSettingsSheets::ShowOtherSettingsSheet() {
  CDefaultFolderData* folders = m_hooks.folders ? m_hooks.folders() : nullptr;
  if (folders == nullptr) return false;
  COptionOtherOtherDialog::Hooks hooks{m_hooks.isDefaultMailer, m_hooks.runDefaultMailerDialog};
  OtherSettingsSheet sheet(m_settings, *folders, std::move(hooks), m_hooks.dataFolder, Parent());
  if (sheet.exec() != QDialog::Accepted) return false;
  sheet.TakeValues(m_settings, *folders);
  return true;
}

}  // namespace taruvo
