// The glyph strip, the focus pattern and measured text of the tree and list control.
#include "ui/treelist/TrGlyphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "foundation/ui/QtText.h"

namespace taruvo {
namespace {

// Lines are filled one-pixel rectangles, so they cover whole device pixels
// at every device-pixel ratio.
void DrawGlyph(QPainter& p, const TrMetrics& m, int glyph, QColor line, QColor background) {
  const int cm = m.cellMiddle;
  const int rm = m.rowMiddle;
  const int w = m.cellWidth;
  const int h = m.rowHeight;
  const int shape = glyph == kGlyphI ? 3 : glyph == kGlyphEmpty ? 4 : glyph / 3;  // 0 M, 1 L, 2 T, 3 I
  const int box = glyph == kGlyphI || glyph == kGlyphEmpty ? 0 : glyph % 3;         // 0 none, 1 plus, 2 minus
  if (shape == 4) return;
  if (shape == 1) p.fillRect(QRect(cm, 0, 1, rm + 1), line);
  if (shape == 2 || shape == 3) p.fillRect(QRect(cm, 0, 1, h), line);
  if (shape != 3) p.fillRect(QRect(cm, rm, w - cm, 1), line);
  if (box == 0) return;
  const QRect r(m.box.left, m.box.top, m.box.right - m.box.left, m.box.bottom - m.box.top);
  p.fillRect(r, background);
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
  const int a = m.boxArm;
  p.fillRect(QRect(cm - a, rm, 2 * a + 1, 1), line);
  if (box == 1) p.fillRect(QRect(cm, rm - a, 1, 2 * a + 1), line);
}

}  // namespace

QPixmap BuildGlyphStrip(const TrMetrics& metrics, QColor line, QColor background, qreal dpr) {
  QPixmap strip(QSize(metrics.cellWidth * kGlyphCount, metrics.rowHeight) * dpr);
  strip.setDevicePixelRatio(dpr);
  strip.fill(background);
  QPainter p(&strip);
  for (int g = 0; g < kGlyphCount; ++g) {
    p.save();
    p.translate(g * metrics.cellWidth, 0);
    DrawGlyph(p, metrics, g, line, background);
    p.restore();
  }
  return strip;
}

QImage BuildFocusPattern(QColor text, QColor background) {
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixelColor(x, y, (x + y) % 2 == 0 ? text : background);
  return pattern;
}

int MeasureRowText(const QFont& font, std::u16string_view text, std::span<const int> tabStops,
                   std::vector<int>& widths) {
  const QFontMetrics fm(font);
  widths.assign(text.size(), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') continue;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
      widths[i] = fm.horizontalAdvance(ToQString(text.substr(i, 2)));
      ++i;
      continue;
    }
    widths[i] = fm.horizontalAdvance(QChar(c));
  }
  return ApplyTabStops(text, widths, fm.horizontalAdvance(QLatin1Char('0')), tabStops);
}

void DrawMeasuredText(QPainter& painter, int x, int top, int height, std::u16string_view text,
                      std::span<const int> widths, int clipRight) {
  // Runs between blanks (tabs and spaces) are drawn as one string each,
  // starting at their measured x, and a blank is a gap of its measured
  // width: a tab widened to its stop and shown as a space (as the tip holds
  // it) lands where it does in the row. A run stops at the clip's right edge.
  std::size_t start = 0;
  int runX = x;
  int cursor = x;
  auto flush = [&](std::size_t end) {
    if (end > start) {
      painter.drawText(QRect(runX, top, cursor - runX + 1, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                       ToQString(text.substr(start, end - start)));
    }
  };
  for (std::size_t i = 0; i < text.size() && i < widths.size(); ++i) {
    if (cursor > clipRight) {
      flush(i);
      return;
    }
    if (text[i] == u'\t' || text[i] == u' ') {
      flush(i);
      cursor += widths[i];
      start = i + 1;
      runX = cursor;
      continue;
    }
    cursor += widths[i];
  }
  flush(std::min(text.size(), widths.size()));
}

}  // namespace taruvo
