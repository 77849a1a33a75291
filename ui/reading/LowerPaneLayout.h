// Where the lower pane puts its pieces: the header strip on top, the text
// below it, and with attachments a bar with its label along the bottom or
// the right edge. Pure arithmetic on sizes, so tests check it without fonts.
#pragma once

#include <QRect>
#include <QSize>

namespace taruvo {

struct LowerPaneInput {
  QRect client;
  int headerLines = 0;
  int headerLineHeight = 0;
  int itemCount = 0;
  bool barRight = false;    // "IconHorizontal"
  int cxFIList = 0;         // bar width on the right; 0: the list's natural width
  int cyFIList = 0;         // bar height at the bottom; 0: natural, at most a third
  QSize label;              // the label's size (text size, a quarter wider, twice as high)
  QSize widestItem;         // widest and tallest item of the list
  QSize listSize;           // the list's size as last placed (empty when hidden)
  int frameWidth = 4;       // the band between text and bar
  int frameHeight = 4;
};

struct LowerPaneLayout {
  int stripHeight = 0;
  QRect text;
  bool listVisible = false;
  QRect list;
  QRect label;
  int orientation = 0;  // 0 bottom, 1 right
  int bandX = -10;      // right layout
  int bandY = -10;      // bottom layout
};

// The list's approximate view size: items flow in rows (bar at the bottom)
// or columns (bar on the right) within the list's current size.
QSize ApproximateListView(const LowerPaneInput& in);
LowerPaneLayout ComputeLowerPaneLayout(const LowerPaneInput& in);

}  // namespace taruvo
