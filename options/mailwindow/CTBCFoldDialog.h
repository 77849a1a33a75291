// The mail-window sheet's fold page ("折り返し"): the fewest and most
// columns of a line, the hanging margin, and the line-breaking characters
// shared with the built-in editor.
#pragma once

#include <string>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCFoldDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit CTBCFoldDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  // The ranges and their order, first failure told.
  bool OnKillActive() override;
  void OnOK() override;

  // SETTING.DAT's MesEditBadForBegin and MesEditBadForEnd: the sheet fills
  // them before the page is shown and takes them back after OK.
  std::u16string badForBegin, badForEnd;

 private:
  CTBrowserCustomizeData& m_data;
  int32_t m_min, m_max, m_margin;
};

}  // namespace taruvo
