// The mail-window sheet's layout page ("表示"): scroll bars, the attachment
// icon pane, tips, hidden parts, links, HTML parts, the header lines, the
// zoom heights, the splitter, the names in the title line and the older
// attachment display.
#pragma once

#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCLayoutDialog : public PropertyPage {
  Q_OBJECT

 public:
  static constexpr std::u16string_view kWidthLabel = u"幅(&Z)\r\n(0=自動)";
  static constexpr std::u16string_view kHeightLabel = u"高さ(&Z)\r\n(0=自動)";

  // data is the sheet's working copy; it outlives the page.
  explicit CTBCLayoutDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;
  // The auto-scroll box follows the scroll-bar box; the icon pane's label
  // and its one edit follow the position.
  void UpdateControls();

 private:
  void ShowHeaderSettings();

  CTBrowserCustomizeData& m_data;
  int32_t m_hScroll, m_autoHScroll, m_iconHorizontal, m_smallIcon, m_cx, m_cy, m_showTip, m_condense, m_hide,
      m_clickable, m_viewHtml, m_zoomInit, m_zoomTitle, m_zoomText, m_splitterPrev, m_whosWho, m_attached2x;
};

}  // namespace taruvo
