// Draws article marks from the mark icon strips. The strips are drawn by
// scripts/gen-mark-strips.py at one and two device pixels per pixel; each
// size and device-pixel ratio is loaded once and kept for the whole run, so
// windows with different font heights share them without reloading.
#pragma once

#include <QPixmap>
#include <QSize>

#include "ui/marks/ArticleMarkCodes.h"

class QPainter;

namespace taruvo {

class CTArticleMark {
 public:
  // Chooses the strip for rows of this font height; answers its cell size.
  QSize LoadForFontHeight(int height);
  // The id of the chosen strip (0 before the first choice).
  int LoadedId() const { return m_strip.id; }
  QSize CellSize() const { return {m_strip.cellWidth, m_strip.cellHeight}; }

  // Draws the cell of a resolved code and a state at (x, y). Nothing for a
  // state outside 0-5 or when the strip could not be loaded.
  void DrawMark(QPainter& painter, int x, int y, int code, int state) const;

  // The strip image for an id at a device-pixel ratio (null when missing).
  static QPixmap Strip(int id, qreal dpr);

 private:
  MarkStrip m_strip{0, 0, 0};
};

}  // namespace taruvo
