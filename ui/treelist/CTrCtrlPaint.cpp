// Painting the tree and list control: each visible row with its tree lines,
// the mark cells its owner paints, its text and the selection and focus looks.
#include <QPaintEvent>
#include <QPainter>

#include "ui/treelist/CTrCtrl.h"
#include "ui/treelist/TrGlyphs.h"

namespace taruvo {

// Each paint event brings the logic up to date with Sync, then hands the rows of the page and one
// more to DrawRow with the event's clip. DrawRow takes its geometry from the logic's metrics, lets
// DrawTreeLines fill the glyph columns, and passes the mark cells and the painter to RowText,
// which also returns the text to draw. Drawing also has a lasting effect: the measured width is
// kept in the item's textWidth, where tips and automatic horizontal scrolling read it later.
void CTrCtrl::paintEvent(QPaintEvent* event) {
  m_logic.Sync();
  QPainter painter(viewport());
  const QRect clip = event->rect();
  const int top = m_logic.GetTopRow();
  // The last row may be partly visible.
  for (int position = 0; position <= m_logic.RowsPerPage(); ++position)
    DrawRow(painter, clip, top + position, true, ~0u, true);
}

void CTrCtrl::DrawRow(QPainter& painter, QRect clip, int row, bool full, uint32_t markMask, bool focusFrame) {
  const TrMetrics& m = m_logic.Metrics();
  const int position = row - m_logic.GetTopRow();
  if (position < 0 || position > m_logic.RowsPerPage()) return;
  const int top = position * m.rowHeight;
  // QRect::bottom() is the last pixel inside, hence the + 1. With 20-pixel rows and a clip over 0
  // to 39, the row at 40 is skipped and the row at 20 is drawn.
  if (top >= clip.bottom() + 1 || top + m.rowHeight <= clip.top()) return;
  TRCTRLITEM* item = m_logic.GetRowItem(row);
  if (!item) {
    if (full) painter.fillRect(QRect(clip.left(), top, clip.width(), m.rowHeight), m_colors.background);
    return;
  }
  const uint32_t style = m_logic.Style();
  const bool selected = item->flags & TRIF_SELECTED;
  const bool selectedLook = selected && (m_logic.SelectionActive() || (style & TRCS_FULLSELECT));
  const QColor fill = selectedLook ? m_colors.selectedBackground : m_colors.background;
  const QColor ink = selectedLook ? m_colors.selectedText : m_colors.text;
  // The left edge of the unscrolled content in viewport coordinates: three cells of 16 pixels give
  // -48.
  const int scrolledX = -(m_logic.GetHScrollPos() * m.cellWidth);
  int x = m_logic.RowX(row);
  if (full) {
    // The margin and every glyph column; cells of ancestors not found stay blank.
    painter.fillRect(QRect(scrolledX, top, x - scrolledX, m.rowHeight), m_colors.background);
    DrawTreeLines(painter, clip, row, *item, x, top);
  }
  std::vector<TRCTRLMARKCELL> cells;
  if (m_logic.HasMarkBand(*item)) {
    if (full) painter.fillRect(QRect(x, top, m.markBandWidth, m.rowHeight), m_colors.background);
    for (int column = 0; column < m.columns; ++column) {
      // Shifting a 32-bit value by 32 or more is undefined, so columns from 32 on bypass the mask
      // and are painted on every call.
      if (column < 32 && !(markMask & (1u << column))) continue;
      // Neighbouring cells share one pixel column: a width of 17 starts them at 0, 16 and 32.
      // HitTest divides by the same step, so the two must change together.
      const QRect cell(x + (m.iconW - 1) * column, top + m.iconTop, m.iconW, m.iconH);
      if (cell.intersects(clip)) cells.push_back({column, cell});
    }
    x += m.markBandWidth;
  }
  // The cells are painted with this same painter, so save and restore keep pen, font or clip
  // changes out of the text drawing below.
  painter.save();
  const std::u16string text = m_logic.RowText(row, cells, &painter, false);
  painter.restore();
  const QFont& font = RowFont(*item);
  const int width = taruvo::MeasureRowText(font, text, m_logic.TabStops(), m_widths);
  item->textWidth = static_cast<uint32_t>(std::max(0, width));
  const QRect textRect(x, top, m.textInset + width + m.textInset, m.rowHeight);
  if (textRect.intersects(clip)) {
    painter.fillRect(textRect, fill);
    painter.setFont(font);
    painter.setPen(ink);
    DrawMeasuredText(painter, x + m.textInset, top + m.textTop, m.textH, text, m_widths, clip.right() + 1);
    // Without the active look a selected row gets a frame instead of a fill. TRCS_FULLSELECT keeps
    // the fill and suppresses both frames.
    const bool frameSelected = selected && !m_logic.SelectionActive() && !(style & TRCS_FULLSELECT);
    const bool frameFocus = focusFrame && !(style & TRCS_FULLSELECT) && row == m_logic.CurrentRow() &&
                            m_logic.HasFocus();
    if (frameSelected || frameFocus) {
      QBrush brush = frameFocus ? QBrush(m_focusPattern) : QBrush(m_colors.selectedBackground);
      // Moves the pattern with the horizontal scroll position, so it keeps its place relative to
      // the text.
      painter.setBrushOrigin(QPoint(scrolledX, 0));
      const QRect r = textRect;
      painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
      painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
      painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
      painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), brush);
    }
  }
  const int right = textRect.left() + textRect.width();
  if (right <= clip.right()) painter.fillRect(QRect(right, top, clip.right() + 1 - right, m.rowHeight), m_colors.background);
}

void CTrCtrl::DrawTreeLines(QPainter& painter, QRect clip, int row, const TRCTRLITEM& item, int x, int top) {
  const TrMetrics& m = m_logic.Metrics();
  const bool list = m_logic.IsList();
  // Glyph cells all lie left of x, so a clip that starts beyond x needs none of them.
  if (x < clip.left() || (list && item.level == 0)) return;
  const qreal dpr = painter.device()->devicePixelRatioF();
  const QPixmap& strip = GlyphStrip(dpr);
  auto blit = [&](int glyph, int cellX) {
    painter.drawPixmap(QRectF(cellX, top, m.cellWidth, m.rowHeight), strip,
                       QRectF(glyph * m.cellWidth * dpr, 0, m.cellWidth * dpr, m.rowHeight * dpr));
  };
  const bool next = item.flags & TRIF_HASNEXT;
  const bool children = item.flags & TRIF_HASCHILDREN;
  const bool expanded = item.flags & TRIF_EXPANDED;
  int glyph;
  if (list) {
    glyph = next ? kGlyphT : kGlyphL;
  } else {
    const int base = item.level == 0 ? kGlyphM : next ? kGlyphT : kGlyphL;
    // Relies on glyph order: after each base glyph come its collapsed-box and expanded-box forms.
    // An expanded last child uses kGlyphL + 2.
    glyph = base + (children ? (expanded ? 2 : 1) : 0);
  }
  int cellX = x - m.cellWidth;
  blit(glyph, cellX);
  // Ancestor columns: a line where the ancestor of that level has a later sibling.
  int searchFrom = row - 1;
  // Each level resumes the upward search where the last one stopped. If a level 3 row first meets
  // a level 1 row, column 2 stays blank and that same row then serves column 1.
  for (int level = static_cast<int>(item.level) - 1; level >= 0 && searchFrom >= 0; --level) {
    cellX -= m.cellWidth;
    if (cellX + m.cellWidth <= clip.left()) break;
    int r = searchFrom;
    const TRCTRLITEM* other = nullptr;
    for (; r >= 0; --r) {
      other = m_logic.GetRowItem(r);
      if (other && other->level <= level) break;
    }
    const bool line = r >= 0 && other && other->level == level && (other->flags & TRIF_HASNEXT);
    blit(line ? kGlyphI : kGlyphEmpty, cellX);
    searchFrom = r >= 0 && other && other->level == level ? r - 1 : r;
  }
}

}  // namespace taruvo
