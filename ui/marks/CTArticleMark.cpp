// Mark icons drawn from the cached strips.
#include "ui/marks/CTArticleMark.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <map>
#include <utility>

namespace taruvo {

// Draws mark icons by copying one cell out of a strip image. LoadForFontHeight has to choose a
// strip before DrawMark, which draws nothing while the id is 0. The images sit in a static cache
// shared by all instances.
QSize CTArticleMark::LoadForFontHeight(int height) {
  m_strip = MarkStripForFontHeight(height);
  return CellSize();
}

QPixmap CTArticleMark::Strip(int id, qreal dpr) {
  // One pixmap per strip and ratio; a ratio above 1 uses the double-size drawing.
  static std::map<std::pair<int, bool>, QPixmap> cache;
  const bool twice = dpr > 1.0;
  // The entry is added before loading, so a failed load stays cached as a null pixmap and is not
  // tried again.
  auto [it, added] = cache.try_emplace({id, twice});
  if (added) {
    const QString name = QStringLiteral(":/taruvo/marks-%1%2.png").arg(id).arg(twice ? "@2x" : "");
    if (it->second.load(name)) it->second.setDevicePixelRatio(twice ? 2.0 : 1.0);
  }
  return it->second;
}

void CTArticleMark::DrawMark(QPainter& painter, int x, int y, int code, int state) const {
  const auto cell = MarkCellFor(code, state);
  if (!cell || m_strip.id == 0) return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QPixmap strip = Strip(m_strip.id, dpr);
  if (strip.isNull()) return;
  // The source rectangle is in image pixels, the target in logical ones: with 13-wide cells at
  // ratio 2, column 6 starts at 156 and is 26 wide.
  const qreal s = strip.devicePixelRatio();
  const int w = m_strip.cellWidth;
  const int h = m_strip.cellHeight;
  painter.drawPixmap(QRectF(x, y, w, h), strip, QRectF(cell->column * w * s, cell->row * h * s, w * s, h * s));
}

}  // namespace taruvo
