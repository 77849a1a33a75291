// The control-center sheet's view page ("表示"): horizontal auto-scroll,
// tips for clipped rows, following the active window, large tree boxes.
#pragma once

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;

class CTCCCViewDialog final : public PropertyPage {
  Q_OBJECT

 public:
  // Edits settings (the sheet's copy) on OK.
  explicit CTCCCViewDialog(AppSettings& settings);

  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  AppSettings& m_settings;
  int32_t m_autoHScroll, m_showTip, m_autoSelect, m_treeBoxLarge;
};

}  // namespace taruvo
