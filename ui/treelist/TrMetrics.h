// The sizes a tree and list control derives from its fonts, its mark-icon
// layout and its style: row height, glyph cells, margins, the expand box.
// Plain numbers, so layout, hit-testing and painting agree and tests can
// check them without a display.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace taruvo {

struct TrFontSizes {
  int charW = 8;   // main font's average character width
  int char2W = 8;  // second font's (the main font's when there is none)
  int textH = 16;  // second font's height (the main font's when there is none)
};

struct TrIconLayout {
  int iconW = 0;
  int iconH = 0;
  int columns = 0;
};

struct TrBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct TrMetrics {
  int charW = 8, char2W = 8, textH = 16;
  int iconW = 0, iconH = 0, columns = 0;
  int rowHeight = 18;
  int textTop = 1;
  int iconTop = 0;
  int cellWidth = 24;   // one glyph cell: 3 x charW
  int leftMargin = 8;   // charW
  int textInset = 4;    // charW / 2
  int markBandWidth = 0;
  int cellMiddle = 12;
  int rowMiddle = 9;
  int boxHalf = 4;
  int boxArm = 2;
  TrBox box;  // relative to a glyph cell

  bool HasMarkBand() const { return iconW != 0 && columns > 0; }
};

TrMetrics ComputeTrMetrics(const TrFontSizes& fonts, const TrIconLayout& icons, uint32_t style);

// Widths of a row text, one per UTF-16 unit, with every tab widened to its
// tab stop: the k-th tab closes a column of tabStops[k] x unit measured from
// just after the previous tab, and is as wide as what is left of that
// column (0 when the text already fills it or there is no k-th stop).
// `widths` holds each unit's advance on entry (a tab's is ignored); returns
// the total.
int ApplyTabStops(std::u16string_view text, std::span<int> widths, int unit, std::span<const int> tabStops);

}  // namespace taruvo
