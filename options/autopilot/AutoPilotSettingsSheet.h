// "オートパイロット設定": the sheet of the status-window, dial-up and
// troubleshooting pages over the application's settings; only pages that
// were shown write back, and only on OK.
#pragma once

#include <filesystem>
#include <functional>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;
class CAPCRasDialog;
class DialUpEntries;
class SecretStore;

class AutoPilotSettingsSheet : public PropertySheet {
  Q_OBJECT

 public:
  enum PageIndex { kViewPage, kDialUpPage, kMiscPage };

  AutoPilotSettingsSheet(AppSettings& settings, const std::filesystem::path& dataFolder, DialUpEntries& entries,
                         SecretStore& secrets, std::function<void()> refreshAccessDialog, QWidget* parent = nullptr);

  CAPCRasDialog& DialUpPage() const { return *m_dialUp; }

 private:
  CAPCRasDialog* m_dialUp;
};

}  // namespace taruvo
