// The control-center settings sheet.
#include "options/controlcenter/ControlCenterSettingsSheet.h"

#include "appcore/settings/FontColorRows.h"
#include "options/fonts/CFontColorDialog.h"
#include "options/controlcenter/CTCCCInputDialog.h"
#include "options/controlcenter/CTCCCViewDialog.h"

namespace taruvo {

// Copies the control center's keys between two settings objects and builds the three-page sheet
// that edits them. The sheet works on its own copy and leaves the settings passed in unchanged, so
// the caller has to fetch the result through Copy. A key newly edited by a page must be added to
// the copying function as well, or it would not be carried over.
void CopyControlCenterSettings(const AppSettings& from, AppSettings& to) {
  to.TCCAutoHScroll = from.TCCAutoHScroll;
  to.TCCShowTip = from.TCCShowTip;
  to.TCCAutoSelect = from.TCCAutoSelect;
  to.TCCTreeBoxLarge = from.TCCTreeBoxLarge;
  to.TCCFont = from.TCCFont;
  to.TCCColor = from.TCCColor;
  to.TCCTreeColor = from.TCCTreeColor;
  to.TCCWheelSetting = from.TCCWheelSetting;
  to.TCCCloseTreeOnVLDblclk = from.TCCCloseTreeOnVLDblclk;
}

// m_copy is declared before the page pointers and so exists by the time the pages take references
// to it.
ControlCenterSettingsSheet::ControlCenterSettingsSheet(const AppSettings& current,
                                                       const std::filesystem::path& dataFolder, QWidget* parent)
    : PropertySheet(QStringLiteral("コントロールセンター設定"), parent),
      m_copy(std::make_unique<AppSettings>(current)),
      m_view(new CTCCCViewDialog(*m_copy)),
      m_font(new CFontColorDialog(ControlCenterFontColorRows(*m_copy), dataFolder)),
      m_input(new CTCCCInputDialog(*m_copy)) {
  setObjectName(QStringLiteral("controlCenterSheet"));
  // Same order as PageIndex.
  for (PropertyPage* page : {static_cast<PropertyPage*>(m_view), static_cast<PropertyPage*>(m_font),
                             static_cast<PropertyPage*>(m_input)}) {
    AddPage(page, page->windowTitle());
  }
}

ControlCenterSettingsSheet::~ControlCenterSettingsSheet() = default;

}  // namespace taruvo
