// The autopilot settings sheet.
#include "options/autopilot/AutoPilotSettingsSheet.h"

#include "options/autopilot/AutoPilotSettingsPages.h"
#include "options/autopilot/CAPCRasDialog.h"

namespace taruvo {

// Builds a property sheet of three pages over the caller's settings. The dial-up page is created
// first, in the initialiser list, so that the sheet can keep the pointer that DialUpPage hands
// out.
AutoPilotSettingsSheet::AutoPilotSettingsSheet(AppSettings& settings, const std::filesystem::path& dataFolder,
                                               DialUpEntries& entries, SecretStore& secrets,
                                               std::function<void()> refreshAccessDialog, QWidget* parent)
    : PropertySheet(QStringLiteral("オートパイロット設定"), parent),
      m_dialUp(new CAPCRasDialog(settings, entries, secrets, std::move(refreshAccessDialog))) {
  setObjectName(QStringLiteral("autoPilotSheet"));
  // The order must match PageIndex: view 0, dial-up 1, misc 2. The casts give the braced list a
  // single element type.
  for (PropertyPage* page : {static_cast<PropertyPage*>(new CAPCViewDialog(settings)),
                             static_cast<PropertyPage*>(m_dialUp),
                             static_cast<PropertyPage*>(new CAPCMiscDialog(settings, dataFolder))}) {
    AddPage(page, page->windowTitle());
  }
}

}  // namespace taruvo
