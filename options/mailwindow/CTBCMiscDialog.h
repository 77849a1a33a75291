// The mail-window sheet's misc page ("その他"): the browse mode an access
// switches to, the marks and time stamp kept when an article is read, the
// end of a window, the unread mark, and converting opened attachments.
#pragma once

#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCMiscDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit CTBCMiscDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  CTBrowserCustomizeData& m_data;
  int32_t m_switch, m_preserveTime, m_autoProceed, m_clearUnread, m_convertText, m_convertHtml;
  uint32_t m_flags;
};

}  // namespace taruvo
