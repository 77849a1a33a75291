// The control-center sheet's input page ("入力"): the wheel's scroll amount
// (lines, or a percentage of the page kept as a negative number) and closing
// a branch by a double click on its vertical line.
#pragma once

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;

class CTCCCInputDialog final : public PropertyPage {
  Q_OBJECT

 public:
  explicit CTCCCInputDialog(AppSettings& settings);

  void OnInitDialog() override;
  // The amount lies in 1-32768.
  bool OnKillActive() override;
  void OnOK() override;

 private:
  AppSettings& m_settings;
  int32_t m_amount, m_unit, m_closeOnLine;
};

}  // namespace taruvo
