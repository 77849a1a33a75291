// The program's settings sheets.
#include "options/ProgramSettingsSheets.h"

#include "app/core/customize/CTBrowserCustomizeData.h"
#include "app/core/datafiles/CTBKCustomizeList.h"
#include "app/core/settings/AppSettings.h"
#include "options/MailWindowSettingsSheet.h"
#include "options/waiting/WaitingFontColorPage.h"

namespace taruvo {

ProgramSettingsSheets::ProgramSettingsSheets(AppSettings& settings,
                                             std::unique_ptr<SettingsSheets> others, Hooks hooks)
    : m_settings(settings), m_others(std::move(others)), m_hooks(std::move(hooks)) {}

bool ProgramSettingsSheets::Show(SettingsSheet sheet, bool atSpecialPage) {
  if (sheet == SettingsSheet::kMailWindow) return ShowMailWindowSheet(atSpecialPage);
  return m_others != nullptr && m_others->Show(sheet, atSpecialPage);
}

bool ProgramSettingsSheets::ShowMailWindowSheet(bool atFontPage) {
  CTBrowserCustomizeData* customize = m_hooks.customize ? m_hooks.customize() : nullptr;
  CTBKCustomizeList* keys = m_hooks.keys ? m_hooks.keys() : nullptr;
  if (customize == nullptr || keys == nullptr) return false;
  if (atFontPage) WaitingFontColorPage::NoteFontPageRequested();
  MailWindowSettingsSheet sheet(*customize, *keys, m_settings.MesEditBadForBegin, m_settings.MesEditBadForEnd,
                                m_hooks.parent ? m_hooks.parent() : nullptr);
  if (sheet.exec() != QDialog::Accepted) return false;
  *customize = sheet.Copy();
  keys->Copy(sheet.Keys());
  m_settings.IMEControl = customize->DisableIME;
  if (sheet.BadForBegin() != m_settings.MesEditBadForBegin || sheet.BadForEnd() != m_settings.MesEditBadForEnd) {
    m_settings.MesEditBadForBegin = sheet.BadForBegin();
    m_settings.MesEditBadForEnd = sheet.BadForEnd();
    if (m_hooks.breakCharactersChanged) m_hooks.breakCharactersChanged();
  }
  return true;
}

}  // namespace taruvo
