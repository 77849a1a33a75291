// Drawing pieces of the tree and list control that its tip shares: the
// strip of eleven tree-line glyphs, the dotted focus pattern, and a row text
// drawn at measured per-character positions.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <span>
#include <string>
#include <vector>

#include "ui/treelist/TrMetrics.h"

class QPainter;

namespace taruvo {

// Cells of the glyph strip.
enum TrGlyph : int {
  kGlyphM = 0, kGlyphMPlus, kGlyphMMinus,
  kGlyphL, kGlyphLPlus, kGlyphLMinus,
  kGlyphT, kGlyphTPlus, kGlyphTMinus,
  kGlyphI, kGlyphEmpty,
  kGlyphCount
};

// Eleven cells, each a glyph cell wide and a row high, drawn with one-pixel
// lines in `line` on `background`, at the device-pixel ratio given.
QPixmap BuildGlyphStrip(const TrMetrics& metrics, QColor line, QColor background, qreal dpr);

// The 8 x 8 focus pattern: text colour where x + y is even, background elsewhere.
QImage BuildFocusPattern(QColor text, QColor background);

// Each UTF-16 unit's advance in `font` (a surrogate pair's on its first
// unit, 0 on the second), tabs widened to their stops (unit: the width of
// "0"); returns the total.
int MeasureRowText(const QFont& font, std::u16string_view text, std::span<const int> tabStops,
                   std::vector<int>& widths);

// Draws the text from (x, top) at the given per-unit widths, tabs and spaces
// as gaps of their widths; skips what lies right of `clipRight`.
void DrawMeasuredText(QPainter& painter, int x, int top, int height, std::u16string_view text,
                      std::span<const int> widths, int clipRight);

}  // namespace taruvo
