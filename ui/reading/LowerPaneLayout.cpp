/*
 * Computes the lower pane's rectangles from plain sizes. ComputeLowerPaneLayout takes the header
 * strip off the top, gives the text everything left when there are no items, and otherwise cuts a
 * bar from the right or bottom edge, sized by a fixed setting or by ApproximateListView's
 * estimate.
 */
#include "ui/reading/LowerPaneLayout.h"

#include <algorithm>

namespace taruvo {

QSize ApproximateListView(const LowerPaneInput& in) {
  // At least 1 each, since both are divisors below.
  const int w = std::max(in.widestItem.width(), 1), h = std::max(in.widestItem.height(), 1);
  const int n = std::max(in.itemCount, 0);
  if (in.barRight) {
    const int perColumn = std::max(in.listSize.height() / h, 1);
    // Rounds the column count up: 7 items, 3 to a column, give 3 columns. An empty list size
    // counts as one item per column.
    return {(n + perColumn - 1) / perColumn * w, std::min(n, perColumn) * h};
  }
  const int perRow = std::max(in.listSize.width() / w, 1);
  return {std::min(n, perRow) * w, (n + perRow - 1) / perRow * h};
}

LowerPaneLayout ComputeLowerPaneLayout(const LowerPaneInput& in) {
  LowerPaneLayout out;
  const QRect c = in.client;
  out.stripHeight = in.headerLines > 0 ? in.headerLineHeight * in.headerLines + 2 : 0;
  const int top = c.top() + out.stripHeight;
  // These edges are exclusive, one past QRect's own right() and bottom(), hence the -1 in the
  // two-point rectangle below.
  const int right = c.left() + c.width(), bottom = c.top() + c.height();
  if (in.itemCount <= 0) {
    out.text = QRect(QPoint(c.left(), top), QPoint(right - 1, bottom - 1));
    return out;
  }
  out.listVisible = true;
  const QSize view = ApproximateListView(in);
  if (in.barRight) {
    out.orientation = 1;
    const int barWidth = in.cxFIList != 0 ? in.cxFIList : view.width() + in.frameWidth;
    out.bandX = right - barWidth - in.frameWidth;
    out.text = QRect(c.left(), top, out.bandX - c.left(), bottom - top);
    const int listLeft = out.bandX + in.frameWidth;
    out.label = QRect(listLeft, top, right - listLeft, in.label.height());
    out.list = QRect(listLeft, top + in.label.height() + 2, right - listLeft, bottom - top - in.label.height() - 2);
  } else {
    out.orientation = 0;
    const int content = bottom - top;
    const int natural = std::max({view.height(), in.widestItem.height(), in.label.height()});
    // A set height skips the one-third cap. With content 300, natural 120 and frame 4, the bar is
    // min(100, 120) + 4 = 104 high and bandY lies 108 above the bottom.
    const int barHeight = in.cyFIList != 0 ? in.cyFIList : std::min(content / 3, natural) + in.frameHeight;
    out.bandY = bottom - barHeight - in.frameHeight;
    out.text = QRect(c.left(), top, c.width(), out.bandY - top);
    const int listTop = out.bandY + in.frameHeight;
    out.label = QRect(c.left(), listTop, in.label.width(), bottom - listTop);
    out.list = QRect(c.left() + in.label.width() + 2, listTop, right - c.left() - in.label.width() - 2, bottom - listTop);
  }
  return out;
}

}  // namespace taruvo
