// The autopilot sheet's status-window page ("表示") and its troubleshooting
// page ("詳細": the raw communication log and how long it is kept). Each
// writes SETTING.DAT's values back only on OK and only when it was shown.
#pragma once

#include <filesystem>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;

class CAPCViewDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit CAPCViewDialog(AppSettings& settings);
  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  void UpdateControls();

  AppSettings& m_settings;
  int32_t m_threshold = 0;
};

class CAPCMiscDialog : public PropertyPage {
  Q_OBJECT

 public:
  CAPCMiscDialog(AppSettings& settings, const std::filesystem::path& dataFolder);
  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  void UpdateControls();

  AppSettings& m_settings;
  int32_t m_keep, m_flush, m_autoDelete, m_duration;
  QString m_folder;
};

}  // namespace taruvo
