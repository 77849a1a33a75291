// The mail-window sheet's input page ("入力"): drag and drop, the right
// click, the wheel steps, paging, the input method and the focus.
#pragma once

#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCInputDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit CTBCInputDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  // The two wheel magnitudes lie in 1-32767.
  bool OnKillActive() override;
  void OnOK() override;

 private:
  // The two focus buttons are usable only while the title may take the focus.
  void UpdateFocusButtons();

  CTBrowserCustomizeData& m_data;
  int32_t m_disableIme, m_dragAndDrop, m_halfPage, m_disableStopPage, m_focusTitle, m_initFocusText,
      m_focusColorParent, m_forceShowText, m_rightClick;
  int32_t m_titleAmount, m_titleUnit, m_textAmount, m_textUnit;
};

}  // namespace taruvo
