// Metrics of the tree and list control, and tab stops in a row text.
#include "ui/treelist/TrMetrics.h"

#include <algorithm>
#include <cmath>

#include "ui/treelist/TrCtrlItem.h"

namespace taruvo {

// Sizes are clamped before anything is derived from them: font sizes to at least 1, icon sizes and
// columns to at least 0. So a row is at least one pixel high and a glyph cell at least three wide.
TrMetrics ComputeTrMetrics(const TrFontSizes& fonts, const TrIconLayout& icons, uint32_t style) {
  TrMetrics m;
  m.charW = std::max(1, fonts.charW);
  m.char2W = std::max(1, fonts.char2W);
  m.textH = std::max(1, fonts.textH);
  m.iconW = std::max(0, icons.iconW);
  m.iconH = std::max(0, icons.iconH);
  m.columns = std::max(0, icons.columns);
  const bool full = (style & TRCS_FULLSELECT) != 0;
  m.rowHeight = std::max(m.iconH, full ? m.textH : m.textH + 2);
  m.textTop = (m.rowHeight - m.textH) / 2;
  m.iconTop = (m.rowHeight - m.iconH) / 2;
  m.cellWidth = 3 * m.charW;
  m.leftMargin = m.charW;
  m.textInset = m.charW / 2;
  // Neighbouring icon cells share one pixel column.
  m.markBandWidth = m.iconW != 0 ? (m.iconW - 1) * m.columns + 1 : 0;
  m.cellMiddle = (3 * m.charW) / 2;
  m.rowMiddle = m.rowHeight / 2;
  const int smallHalf = (m.charW + 1) / 2;
  if (style & TRCS_LARGEBOX) {
    m.boxHalf = std::max(smallHalf, static_cast<int>(std::lround(0.33 * m.textH)));
    m.boxArm = (2 * m.boxHalf) / 3;
    // Keeps a blank pixel between the sign's arms and the frame. With textH 16 and charW 8,
    // boxHalf is max(4, 5) = 5 and boxArm is min(3, 3) = 3: the arms end 3 pixels from the middle
    // and the frame lies at 5.
    if (m.boxHalf > 2) m.boxArm = std::min(m.boxArm, m.boxHalf - 2);
  } else {
    m.boxHalf = smallHalf;
    m.boxArm = (m.boxHalf + 2) / 3;
  }
  m.box = {m.cellMiddle - m.boxHalf, m.rowMiddle - m.boxHalf, m.cellMiddle + m.boxHalf + 1,
           m.rowMiddle + m.boxHalf + 1};
  return m;
}

int ApplyTabStops(std::u16string_view text, std::span<int> widths, int unit, std::span<const int> tabStops) {
  int total = 0;
  int sinceTab = 0;
  std::size_t tabIndex = 0;
  for (std::size_t i = 0; i < text.size() && i < widths.size(); ++i) {
    if (text[i] == u'\t') {
      int w = 0;
      // With unit 8 and a stop of 10, a tab after 50 pixels of text gets 80 - 50 = 30; after 90
      // pixels it gets 0, not a negative width.
      if (tabIndex < tabStops.size()) w = std::max(0, tabStops[tabIndex] * unit - sinceTab);
      ++tabIndex;
      widths[i] = w;
      sinceTab = 0;
    } else {
      sinceTab += widths[i];
    }
    total += widths[i];
  }
  return total;
}

}  // namespace taruvo
