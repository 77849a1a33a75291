// Events and painting of the hypertext control; the rules live in HTCtrlLogic.
#include "ui/hypertext/CHTCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <vector>

#include "foundation/ui/Clipboard.h"
#include "foundation/ui/ContextMenus.h"
#include "foundation/ui/QtText.h"
#include "ui/hypertext/FontAdvanceCache.h"

namespace taruvo {

namespace {

// The line-selection cursor: a white arrow pointing up and to the right
// with a black outline, hot spot at its tip.
QCursor HTLineSelectionCursor() {
  // Drawn on the first call and shared afterwards. It must not be built before the application
  // object exists, because a QPixmap needs one.
  static const QCursor cursor = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{15, 0}, {15, 11}, {11.5, 7.5}, {3, 15}, {0.5, 12.5}, {8.5, 4}, {4, 0}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    return QCursor(pixmap, 15, 0);
  }();
  return cursor;
}

HTCOLOR HTDefaultColor(const QPalette& palette) {
  // The false at the end is the link flag, so a kind that falls back to these colours is never
  // treated as a link.
  return {palette.color(QPalette::WindowText).rgb(), palette.color(QPalette::Base).rgb(),
          palette.color(QPalette::HighlightedText).rgb(), palette.color(QPalette::Highlight).rgb(), false};
}

// Each character at the place its measured width gives it, as the caret,
// the selection and the underline take it: a run drawn as one string is
// kerned and set in fractional advances, and in a proportional font drifts
// off those places along the line. A character's continuation units and
// the zero-width marks after it are drawn with it.
void DrawCharacters(QPainter& painter, const CUniStr& text, size_t from, size_t to, int x, int baseline) {
  for (size_t u = from; u < to;) {
    size_t next = u + 1;
    int width = text.Extent(u);
    // A letter followed by a combining mark of width 0 forms one piece, and x then advances by the
    // letter's width alone.
    while (next < to && (text.IsContinuation(next) || text.Extent(next) == 0)) {
      width += text.Extent(next);
      ++next;
    }
    QString piece = ToQString(text.Text().substr(u, next - u));
    // A tab is drawn as a blank, but x still moves on by the tab's measured width.
    piece.replace(QLatin1Char('\t'), QLatin1Char(' '));
    painter.drawText(QPoint(x, baseline), piece);
    x += width;
    u = next;
  }
}

}  // namespace

CHTCtrl::CHTCtrl(QWidget* parent, double marginFactor) : QAbstractScrollArea(parent), m_marginFactor(marginFactor) {
  // The wrap width has a floor, so a narrow pane scrolls sideways to the
  // end of its lines instead of cutting them at its edge.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Always shown, so the width available for wrapping does not depend on whether the text fills
  // more than a page.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking Qt reports moves only while a button is held, and the cursor would not change
  // over links.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Qt no longer clears the viewport before painting, so paintEvent has to fill every pixel of the
  // exposed area itself, including margins, line spacing and the space below the last row.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  SetColorTable(nullptr, 0);
  ApplyMetrics();
}

CHTCtrl::~CHTCtrl() = default;

// Derives the cell measures from the font and hands them to the logic before the viewport size, as
// the two together settle how much fits on a page. It has to run again whenever the font or the
// extra spacing changes.
void CHTCtrl::ApplyMetrics() {
  const QFontMetrics fm(m_font);
  HTMetrics m;
  // The floor of 1 here and below keeps the cell measures positive even for a font that reports 0.
  m.digitWidth = std::max(fm.horizontalAdvance(QLatin1Char('0')), 1);
  m.textHeight = std::max(fm.height(), 1);
  // The extra spacing is a share of the text height: a height of 20 with 0.25 gives a pitch of 25.
  m.pitch = std::max(static_cast<int>((1.0 + m_extraSpacing) * m.textHeight), 1);
  m.leftMargin = static_cast<int>(m.digitWidth * m_marginFactor);
  m_ascent = fm.ascent();
  m_logic.SetMetrics(m);
  m_logic.Resize(viewport()->width(), viewport()->height());
  Refresh();
}

void CHTCtrl::SetText(std::shared_ptr<CUniStr> text) {
  // The logic gets plain pointers to the break maps, which the control's shared pointers keep
  // alive. The maps and the font should be set before the text, since this call passes on the ones
  // current now.
  m_logic.SetText(std::move(text), m_noBegin.get(), m_noEnd.get(), &FontAdvanceCache::For(m_font));
  m_logic.Resize(viewport()->width(), viewport()->height());
  Refresh();
}

void CHTCtrl::SetText(std::u16string_view text) { SetText(std::make_shared<CUniStr>(text)); }

void CHTCtrl::AddColorRun(uint32_t offset, uint32_t length, int kind) {
  // The kind later indexes m_colors while painting, so one outside the table is dropped here.
  if (kind < 0 || kind >= kHTColorKinds) return;
  if (m_logic.Runs().Add(m_logic.Text(), offset, length, static_cast<uint8_t>(kind))) viewport()->update();
}

// Fills every kind: from entries up to count, and beyond that, or when entries is null, from the
// palette. The link flags go to the logic in the same step, so what reacts as a link matches the
// table in use.
void CHTCtrl::SetColorTable(const HTCOLOR* entries, int count) {
  const HTCOLOR fallback = HTDefaultColor(palette());
  bool isLink[kHTColorKinds] = {};
  for (int k = 0; k < kHTColorKinds; ++k) {
    m_colors[static_cast<size_t>(k)] = k < count && entries != nullptr ? entries[k] : fallback;
    isLink[k] = m_colors[static_cast<size_t>(k)].link;
  }
  m_logic.SetLinkKinds(isLink);
  viewport()->update();
}

void CHTCtrl::SetTextFont(const QFont* font, double extraSpacing) {
  m_font = font != nullptr ? *font : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  m_extraSpacing = extraSpacing;
  ApplyMetrics();
}

void CHTCtrl::SetBreakRules(std::shared_ptr<const CUnicodeMap> noBegin, std::shared_ptr<const CUnicodeMap> noEnd) {
  // Only stored here; the maps reach the logic with the next SetText.
  m_noBegin = std::move(noBegin);
  m_noEnd = std::move(noEnd);
}

void CHTCtrl::SetWrapLimits(int minColumns, int maxColumns, int hangingColumns) {
  m_logic.SetWrapLimits(minColumns, maxColumns, hangingColumns);
  Refresh();
}

void CHTCtrl::Copy() {
  // Without a selection the clipboard keeps what it holds.
  if (!m_logic.HasSelection()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetClipboardText(WithLfLineEnds(m_logic.SelectedText()));
  QApplication::restoreOverrideCursor();
}

void CHTCtrl::SelectAll() {
  m_logic.SelectAll();
  Refresh();
}

void CHTCtrl::MoveToStart(bool extend) {
  m_logic.MoveToStart(extend);
  Refresh();
}

void CHTCtrl::MoveToEnd(bool extend) {
  m_logic.MoveToEnd(extend);
  Refresh();
}

bool CHTCtrl::ScrollLinesDown(int n) {
  const bool moved = m_logic.ScrollLinesDown(n);
  Refresh();
  return moved;
}

bool CHTCtrl::ScrollLinesUp(int n) {
  const bool moved = m_logic.ScrollLinesUp(n);
  Refresh();
  return moved;
}

bool CHTCtrl::ScrollPageDown() { return ScrollLinesDown(m_logic.PageAmount(GetPageScrollPercent())); }
bool CHTCtrl::ScrollPageUp() { return ScrollLinesUp(m_logic.PageAmount(GetPageScrollPercent())); }

bool CHTCtrl::NextRunOfKind(int kind) {
  const bool found = m_logic.NextRunOfKind(static_cast<uint8_t>(kind));
  // Comes before Refresh, because Refresh writes m_left into the horizontal bar.
  ShowCaretSideways();
  Refresh();
  return found;
}

bool CHTCtrl::PrevRunOfKind(int kind) {
  const bool found = m_logic.PrevRunOfKind(static_cast<uint8_t>(kind));
  ShowCaretSideways();
  Refresh();
  return found;
}

bool CHTCtrl::GetLinkAt(int line, int column, std::u16string& text) const {
  const auto link = m_logic.LinkAt({line, column});
  // The caller's text stays untouched when there is no link.
  if (!link) return false;
  text = *link;
  return true;
}

void CHTCtrl::UpdateScrollBar() {
  // Setting a range or value makes Qt call scrollContentsBy, which would feed half-updated bar
  // values back into the logic. The flag makes it return at once until both bars are set.
  m_syncingScrollBar = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, m_logic.GreatestTop());
  bar->setPageStep(std::max(m_logic.LinesPerPage(), 1));
  bar->setSingleStep(1);
  bar->setValue(m_logic.Top());
  QScrollBar* side = horizontalScrollBar();
  const int width = viewport()->width();
  // A margin of 12, content 900 wide and a viewport of 600 give a range of 0 to 312; content that
  // fits gives 0 and leaves nothing to scroll.
  side->setRange(0, std::max(m_logic.Metrics().leftMargin + m_logic.ContentWidth() - width, 0));
  side->setPageStep(std::max(width, 1));
  side->setSingleStep(std::max(m_logic.Metrics().digitWidth, 1));
  side->setValue(m_left);
  m_syncingScrollBar = false;
  // The bar limits its value to the range, so m_left was too large when they differ, for instance
  // after the content became narrower. The limited value is taken over and painted here, since
  // scrollContentsBy was muted.
  if (side->value() != m_left) {
    m_left = side->value();
    viewport()->update();
  }
}

// Shifts the view sideways just far enough to show the caret, changing m_left only; the bar
// follows in the next Refresh. With a margin of 10, a digit width of 8, a viewport of 300 and
// m_left 0, a caret at x 400 gives 108. From m_left 250, a caret at x 200 gives 190.
void CHTCtrl::ShowCaretSideways() {
  const HTMetrics& m = m_logic.Metrics();
  const int x = m.leftMargin + m_logic.XOfColumn(m_logic.Caret());
  const int width = viewport()->width();
  int left = m_left;
  // Back at a line's start the margin shows again.
  if (x - m.leftMargin <= 0 || x < left) left = std::max(x - m.leftMargin, 0);
  else if (x + m.digitWidth > left + width) left = x + m.digitWidth - width;
  if (left == m_left) return;
  m_left = left;
  viewport()->update();
}

// Brings the screen in line with the logic after a change: takes the dirty lines, sets the bars,
// then repaints as little as it can. Taking the dirty lines also clears the logic's record of
// them, so they must be painted or scheduled here.
void CHTCtrl::Refresh() {
  const HTCtrlLogic::Dirty dirty = m_logic.TakeDirty();
  UpdateScrollBar();
  // The caret is drawn on its line, so a moved caret repaints two lines at most.
  const int pitch = m_logic.Metrics().pitch;
  // m_shownTop is the top line the viewport's pixels belong to, so the difference is how many
  // lines the picture has to move.
  const int moved = m_logic.Top() - m_shownTop;
  m_shownTop = m_logic.Top();
  if (dirty.all || (moved != 0 && std::abs(moved) >= m_logic.LinesPerPage())) {
    viewport()->update();
    return;
  }
  // Less than a page: the contents move and only the uncovered lines paint.
  if (moved != 0) viewport()->scroll(0, -moved * pitch);
  if (dirty.first <= dirty.last) {
    // Dirty lines are text lines; they are cut to the page and turned into rows counted from the
    // new top, which is why this follows the scroll. The row after the last full one is included
    // because it can be partly visible.
    const int a = std::max(dirty.first, m_logic.Top()) - m_logic.Top();
    const int b = std::min(dirty.last, m_logic.Top() + m_logic.LinesPerPage()) - m_logic.Top();
    if (a <= b) viewport()->update(QRect(0, a * pitch, viewport()->width(), (b - a + 1) * pitch));
  }
}

// Runs when a bar is moved by the user. A sideways move repaints everything, while the vertical
// position goes to the logic and Refresh works out the pixel shift itself, so the second delta is
// not needed.
void CHTCtrl::scrollContentsBy(int dx, int) {
  if (m_syncingScrollBar) return;
  if (dx != 0) {
    m_left = horizontalScrollBar()->value();
    viewport()->update();
  }
  m_logic.ScrollTo(verticalScrollBar()->value());
  Refresh();
}

void CHTCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  m_logic.Resize(viewport()->width(), viewport()->height());
  Refresh();
}

void CHTCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(m_font);
  // From here on x counts from the left edge of the text's margin, not of the viewport. The clip
  // is shifted the other way to match: 0 to 299 with m_left 100 becomes 100 to 399.
  painter.translate(-m_left, 0);
  const QRect clip = event->rect().translated(m_left, 0);
  const int pitch = m_logic.Metrics().pitch;
  // One row more than a full page, for the line cut off at the bottom edge.
  for (int pos = 0; pos <= m_logic.LinesPerPage(); ++pos) {
    const int y = pos * pitch;
    if (y > clip.bottom() || y + pitch <= clip.top()) continue;
    PaintLine(painter, m_logic.Top() + pos, y, clip);
    ++m_paintedLines;
  }
  const int below = (m_logic.LinesPerPage() + 1) * pitch;
  // QRect's bottom is inclusive, hence the 1 added: from 420 to a bottom of 449 there are 30 pixel
  // rows to fill.
  if (below <= clip.bottom()) painter.fillRect(QRect(clip.left(), below, clip.width(), clip.bottom() - below + 1), QColor(m_colors[0].back));
}

// Paints one row completely: the margin, the coloured runs, the rest to the right, the spacing
// below, and the caret last so that nothing covers it. A line past the end of the text has length
// 0 and comes out as plain background.
void CHTCtrl::PaintLine(QPainter& painter, int line, int y, const QRect& clip) {
  const HTMetrics& m = m_logic.Metrics();
  const QColor plainBack(m_colors[0].back);
  painter.fillRect(QRect(0, y, m.leftMargin, m.textHeight), plainBack);
  int x = m.leftMargin;
  const int length = line < m_logic.LineCount() ? m_logic.LineLength(line) : 0;
  const CUniStr& text = m_logic.Text();
  if (length > 0) {
    const size_t first = m_logic.LineStart(line);
    std::vector<uint8_t> kinds;
    std::vector<bool> underline;
    m_logic.Runs().KindsOf(first, static_cast<size_t>(length), m_logic.LinkKinds(), kinds, underline);
    // The selection is a half-open range of text offsets, so equal ends select nothing.
    const size_t selA = m_logic.OffsetOf(m_logic.SelectionStart()), selB = m_logic.OffsetOf(m_logic.SelectionEnd());
    auto colours = [&](size_t k) {
      const HTCOLOR& c = m_colors[kinds[k]];
      const bool selected = first + k >= selA && first + k < selB;
      return std::pair<QRgb, QRgb>(selected ? c.selectedText : c.text, selected ? c.selectedBack : c.back);
    };
    for (size_t k = 0; k < static_cast<size_t>(length);) {
      const auto pair = colours(k);
      size_t end = k + 1;
      int width = text.Extent(first + k);
      // Units are joined while their two colours match, so different kinds that look the same form
      // one run, and a selection edge splits a run only where it changes a colour. A continuation
      // unit is always joined, otherwise a character could be cut in two.
      while (end < static_cast<size_t>(length) && (text.IsContinuation(first + end) || colours(end) == pair)) {
        width += text.Extent(first + end);
        ++end;
      }
      const QRect rect(x, y, width, m.textHeight);
      // A run outside the clip is not drawn, but its width still counts below, since the runs
      // after it depend on x.
      if (rect.right() >= clip.left() && rect.left() <= clip.right()) {
        painter.fillRect(rect, QColor(pair.second));
        painter.save();
        // Keeps glyphs that reach beyond their measured width out of the neighbouring runs.
        painter.setClipRect(rect);
        painter.setPen(QColor(pair.first));
        DrawCharacters(painter, text, first + k, first + end, x, y + m_ascent);
        painter.restore();
        int ux = x;
        // Asked per unit, as a run joined by colour alone may be underlined only in part. The line
        // takes the bottom pixel row of the text and is drawn over the glyphs.
        for (size_t u = k; u < end; ++u) {
          const int w = text.Extent(first + u);
          if (underline[u] && w > 0) painter.fillRect(QRect(ux, y + m.textHeight - 1, w, 1), QColor(pair.first));
          ux += w;
        }
      }
      x += width;
      k = end;
    }
  }
  if (x <= clip.right()) painter.fillRect(QRect(x, y, clip.right() - x + 1, m.textHeight), plainBack);
  // Spans the whole clip, margin included, because the fills above cover only the text height.
  if (m.pitch > m.textHeight) painter.fillRect(QRect(clip.left(), y + m.textHeight, clip.width(), m.pitch - m.textHeight), plainBack);
  // The caret, drawn here rather than by the system.
  if (hasFocus() && !m_logic.Dragging() && m_logic.Caret().line == line) {
    const int cx = m.leftMargin + m_logic.XOfColumn(m_logic.Caret());
    const int cw = std::max(style()->pixelMetric(QStyle::PM_TextCursorWidth), 1);
    // Drawn in the plain text colour even when the caret stands in a run of another kind.
    painter.fillRect(QRect(cx, y, cw, m.textHeight), QColor(m_colors[0].text));
  }
}

// Translates Qt keys into the logic's keys and then brings the caret into view. Keys not handled
// here go to the base class and return early, as they changed nothing that Refresh would have to
// show.
void CHTCtrl::keyPressEvent(QKeyEvent* event) {
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int percent = GetPageScrollPercent();
  switch (event->key()) {
    case Qt::Key_Escape: m_logic.KeyDown(HTKey::kEscape, false, ctrl, percent); break;
    case Qt::Key_PageUp: m_logic.KeyDown(HTKey::kPageUp, shift, ctrl, percent); break;
    case Qt::Key_PageDown: m_logic.KeyDown(HTKey::kPageDown, shift, ctrl, percent); break;
    case Qt::Key_End: m_logic.KeyDown(HTKey::kEnd, shift, ctrl, percent); break;
    case Qt::Key_Home: m_logic.KeyDown(HTKey::kHome, shift, ctrl, percent); break;
    case Qt::Key_Left: m_logic.KeyDown(HTKey::kLeft, shift, ctrl, percent); break;
    case Qt::Key_Right: m_logic.KeyDown(HTKey::kRight, shift, ctrl, percent); break;
    case Qt::Key_Up: m_logic.KeyDown(HTKey::kUp, shift, ctrl, percent); break;
    case Qt::Key_Down: m_logic.KeyDown(HTKey::kDown, shift, ctrl, percent); break;
    case Qt::Key_Insert:
    case Qt::Key_C:
      // Plain C or Insert is not a copy and is left to the base class.
      if (!ctrl) return QAbstractScrollArea::keyPressEvent(event);
      Copy();
      break;
    case Qt::Key_A:
      if (!ctrl) return QAbstractScrollArea::keyPressEvent(event);
      m_logic.SelectAll();
      break;
    case Qt::Key_Control:
      // The shape depends on Ctrl, and no mouse event comes with the key, so the pointer's present
      // position is asked for.
      UpdateCursorShape(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
      break;
    default:
      return QAbstractScrollArea::keyPressEvent(event);
  }
  ShowCaretSideways();
  Refresh();
}

void CHTCtrl::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control) UpdateCursorShape(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
  QAbstractScrollArea::keyReleaseEvent(event);
}

// Chooses the pointer by the first rule that fits: a negative column is the margin, then the
// selection, then a link, then plain text. Ctrl turns the link pointer off. During a drag
// mouseMoveEvent sets the shape instead.
void CHTCtrl::UpdateCursorShape(QPoint point, Qt::KeyboardModifiers modifiers) {
  if (m_logic.Dragging()) return;
  const QPoint p = ToText(point);
  const HTHit hit = m_logic.HitTest(p.x(), p.y());
  if (hit.column < 0) {
    viewport()->setCursor(HTLineSelectionCursor());
  } else if (m_logic.IsInSelection(p.x(), p.y())) {
    viewport()->setCursor(Qt::ArrowCursor);
  } else if ((modifiers & Qt::ControlModifier) == 0 && hit.column < m_logic.LineLength(hit.line) &&
             m_logic.LinkAt({hit.line, hit.column})) {
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    viewport()->setCursor(Qt::IBeamCursor);
  }
}

QMimeData* CHTCtrl::MakeDragData(std::u16string_view text) {
  auto* data = new QMimeData;
  // Line ends are made the same as in Copy, so dropped and pasted text agree.
  const QString q = ToQString(WithLfLineEnds(text));
  data->setData(QStringLiteral("text/plain;charset=utf-8"), q.toUtf8());
  data->setText(q);
  return data;
}

bool CHTCtrl::RunDragOut() {
  // Qt deletes the drag object after the operation, and the drag owns its data, so neither is
  // deleted here.
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragData(m_logic.SelectedText()));
  // Blocks until the drag is over. Only copying is offered, so a drop leaves this text as it is;
  // the result tells whether a target took it.
  return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
}

void CHTCtrl::StartDragOut(QPoint point) {
  const QPoint p = ToText(point);
  if (!RunDragOut()) m_logic.DragOutEndedWithoutDrop(p.x(), p.y());
  Refresh();
}

void CHTCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // Kept in viewport coordinates, because m_left may change before timerEvent converts it with
  // ToText.
  m_lastMouse = p;
  if (event->button() == Qt::LeftButton) {
    std::u16string link;
    const QPoint t = ToText(p);
    switch (m_logic.LeftPress(t.x(), t.y(), shift, ctrl, CanDragSelection(), &link)) {
      case HTPress::kDragOut:
        StartDragOut(p);
        return;
      case HTPress::kLinkClick:
        // Done before the handler runs, so the changes of this press are already taken over if the
        // handler itself changes the control.
        Refresh();
        OnLinkClick(link);
        return;
      case HTPress::kCharDrag:
      case HTPress::kLineDrag:
        // The timer repeats the drag at the last mouse position, so the selection can go on
        // growing while the pointer rests beyond an edge and sends no moves.
        m_dragTimer.start(kDragTimerMs, this);
        break;
      default:
        break;
    }
    Refresh();
    return;
  }
  if (event->button() == Qt::RightButton) {
    const QPoint t = ToText(p);
    if (m_logic.RightPress(t.x(), t.y(), GetRightClickMode(), CanDragSelection()) == HTPress::kDragOut) {
      const bool dropped = RunDragOut();
      const QPoint now = viewport()->mapFromGlobal(QCursor::pos());
      // A drag that nobody took and that ended within the slop of the press counts as a plain
      // right click, so the menu is opened from here with an event made for the press point.
      if (!dropped && std::abs(now.x() - p.x()) <= kContextMenuSlop && std::abs(now.y() - p.y()) <= kContextMenuSlop) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, viewport()->mapToGlobal(p));
        contextMenuEvent(&menu);
      }
    }
    Refresh();
  }
}

void CHTCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  m_lastMouse = p;
  if (m_logic.Dragging()) {
    const QPoint t = ToText(p);
    m_logic.DragTo(t.x(), t.y());
    ShowCaretSideways();
    viewport()->setCursor(m_logic.InLineDrag() ? HTLineSelectionCursor() : QCursor(Qt::IBeamCursor));
    Refresh();
    return;
  }
  UpdateCursorShape(p, event->modifiers());
}

void CHTCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_logic.Dragging()) {
    const QPoint p = ToText(event->position().toPoint());
    // The release may come at a point no move has reported, so the selection is brought there
    // before the drag ends.
    m_logic.DragTo(p.x(), p.y());
    EndDrag();
  }
}

void CHTCtrl::EndDrag() {
  m_dragTimer.stop();
  m_logic.EndDrag();
  Refresh();
}

void CHTCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = ToText(event->position().toPoint());
  m_logic.SelectWordAt(p.x(), p.y());
  Refresh();
}

void CHTCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_dragTimer.timerId()) return QAbstractScrollArea::timerEvent(event);
  // The logic may have left the drag by another way than EndDrag; the timer then stops itself.
  if (!m_logic.Dragging()) return m_dragTimer.stop();
  const QPoint p = ToText(m_lastMouse);
  m_logic.DragTo(p.x(), p.y());
  // The pointer can be resting past the side, so each tick may have to move the view sideways too.
  ShowCaretSideways();
  Refresh();
}

int CHTCtrl::GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) { return 3; }

void CHTCtrl::wheelEvent(QWheelEvent* event) {
  // Deltas below a notch gather until they make one.
  m_wheelRest += event->angleDelta().y();
  // Qt counts 120 per notch. Deltas of 50, 50 and 50 give nothing twice, then one notch with 30
  // left over. Division cuts towards zero, so -150 gives -1 and leaves -30.
  const int notches = m_wheelRest / 120;
  if (notches == 0) return;
  m_wheelRest -= notches * 120;
  const int lines = GetWheelScrollLines(event->modifiers(), notches * 120, event->position().toPoint());
  m_logic.Wheel(notches * 120, lines);
  Refresh();
}

void CHTCtrl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // PaintLine shows the caret only with focus, so it is set again where it stands to have its line
  // repainted by Refresh; losing focus does the same.
  m_logic.SetCaret(m_logic.Caret(), true, false);
  Refresh();
}

void CHTCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  m_logic.SetCaret(m_logic.Caret(), true, false);
  Refresh();
}

bool CHTCtrl::event(QEvent* event) {
  // Accepting this event makes Qt send the keys here as a normal key press instead of triggering a
  // window shortcut with the same combination, so Ctrl+C copies from this control while it has the
  // focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CHTCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // Ends a drag still under way, so that its timer does not change the selection while a menu is
  // open.
  if (m_logic.Dragging()) EndDrag();
  QPoint global = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
  DefaultContextMenuPoint(*viewport(), global);
  // A selection takes precedence, even over a link inside it. Without one the link is looked up at
  // the caret, not at the pointer, which also serves a menu opened from the keyboard.
  if (m_logic.HasSelection()) {
    OnContextMenuSelection(this, global);
  } else if (const auto link = m_logic.LinkAt(m_logic.Caret())) {
    OnContextMenuLink(this, global, *link);
  } else {
    OnContextMenuPlain(this, global);
  }
}

// These handlers do nothing by themselves, so here a menu request or a link click ends without a
// visible action.
void CHTCtrl::OnContextMenuSelection(QWidget*, QPoint) {}
void CHTCtrl::OnContextMenuLink(QWidget*, QPoint, const std::u16string&) {}
void CHTCtrl::OnContextMenuPlain(QWidget*, QPoint) {}
void CHTCtrl::OnLinkClick(const std::u16string&) {}

}  // namespace taruvo
