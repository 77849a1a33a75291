// The sending sheet's forward page ("転送"): the title prefix, how the
// original is taken in, the start and end lines with their histories
// (FWDLINES.DAT), the quote leader, wrapping and the quoted header fields.
#pragma once

#include <filesystem>

#include "appcore/customize/ForwardLineHistory.h"
#include "options/sheet/PropertySheet.h"

class QComboBox;

namespace taruvo {

struct AppSettings;

class COptionSendFwdDialog : public PropertyPage {
  Q_OBJECT

 public:
  COptionSendFwdDialog(AppSettings& settings, std::filesystem::path dataFolder);
  void OnInitDialog() override;
  void OnOK() override;

  const ForwardLineHistory& History() const { return m_history; }
  // OK's write of FWDLINES.DAT failed (the settings were still taken).
  bool HistorySaveFailed() const { return m_saveFailed; }

 private:
  void UpdateControls();
  void RemoveFromList(QComboBox& list, std::vector<std::u16string>& history);

  AppSettings& m_settings;
  std::filesystem::path m_dataFolder;
  ForwardLineHistory m_history;
  bool m_saveFailed = false;
};

}  // namespace taruvo
