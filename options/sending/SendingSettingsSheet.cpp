// The sending settings sheet.
#include "options/sending/SendingSettingsSheet.h"

#include "options/sending/COptionSendFwdDialog.h"
#include "options/sending/SendingSettingsPages.h"

namespace taruvo {

// Assembles the sheet by creating the four pages over the same settings object and adding them as
// tabs. The order of the list must match PageIndex, because pages are addressed by position.
// Captions come from window titles set in the page constructors, so they are available before a
// page builds its controls.
SendingSettingsSheet::SendingSettingsSheet(AppSettings& settings, const std::filesystem::path& dataFolder,
                                           QWidget* parent)
    : PropertySheet(QStringLiteral("メール送信設定"), parent),
      m_forward(new COptionSendFwdDialog(settings, dataFolder)) {
  setObjectName(QStringLiteral("sendingSheet"));
  for (PropertyPage* page : {static_cast<PropertyPage*>(new COptionSendGenericDialog(settings)),
                             static_cast<PropertyPage*>(new COptionSendResDialog(settings)),
                             static_cast<PropertyPage*>(m_forward),
                             static_cast<PropertyPage*>(new COptionSendMiscDialog(settings))}) {
    AddPage(page, page->windowTitle());
  }
}

}  // namespace taruvo
