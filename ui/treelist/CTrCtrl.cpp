// The tree and list control's window: events into its logic, and painting.
#include "ui/treelist/CTrCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "ui/treelist/CTipSmallWnd.h"
#include "ui/treelist/TrGlyphs.h"

namespace taruvo {
namespace {

// A provisional row text is asked for again after this long.
constexpr int kProvisionalRetryMs = 200;

// A font's average character width as the tree's cells and margins mean
// it: the width of an "x". A Japanese font's own average counts its
// full-width glyphs, which doubled every indent and mark band and left a
// narrow page room for two characters of a nested row's text.
int AverageCharWidth(const QFontMetrics& metrics) { return metrics.horizontalAdvance(QLatin1Char('x')); }

// Reads the Active group, so the colours stay the same while the window is inactive. Colours not
// set here, such as line, keep TrColors' defaults.
TrColors DefaultColors(const QPalette& palette) {
  TrColors c;
  c.text = palette.color(QPalette::Active, QPalette::Text);
  c.background = palette.color(QPalette::Active, QPalette::Base);
  c.selectedText = palette.color(QPalette::Active, QPalette::HighlightedText);
  c.selectedBackground = palette.color(QPalette::Active, QPalette::Highlight);
  return c;
}

}  // namespace

// The window and its logic call each other: Qt's events go into m_logic, which calls back here for
// repainting, scrolling, bars, tips and text widths. Row state lives in the logic; fonts, colours,
// the tip window and the glyph pixmaps live here.
CTrCtrl::CTrCtrl(uint32_t style, QWidget* parent)
    : QAbstractScrollArea(parent), m_logic(*this, *this), m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
  m_clock.start();
  m_colors = DefaultColors(palette());
  // Moves without a button down must reach MouseMove as well.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Right presses reach the control itself; it opens its own menu on release.
  viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // The style comes first: RecalcMetrics reads its second-font bit and UpdateTipWindow its tips
  // bit.
  m_logic.InitStyle(style);
  RecalcMetrics();
  UpdateTipWindow();
  // A page across is four cells, not the bar's page: the bar's press on its
  // groove moves to where the logic put the position.
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
    m_logic.HorizontalScroll(action == QAbstractSlider::SliderPageStepAdd ? TrScroll::kPageDown : TrScroll::kPageUp, 0);
    // Qt emits actionTriggered after it has moved the slider position but before that becomes the
    // value, so writing the position here replaces the bar's own page step.
    horizontalScrollBar()->setSliderPosition(m_logic.GetHScrollPos());
  });
}

CTrCtrl::~CTrCtrl() = default;

void CTrCtrl::SetItems(TrItemArray* items, int textWidth, int firstSelected, int lastSelected) {
  m_logic.SetItems(items, textWidth, firstSelected, lastSelected);
}

// The logic takes the style first, as both calls after it read it back from there.
void CTrCtrl::SetStyle(uint32_t style) {
  m_logic.SetStyle(style);
  UpdateTipWindow();
  RecalcMetrics();
}

// Keeps m_tip in step with TRCS_TIPS: made once when the bit is set, destroyed when it is cleared.
// A null m_tip thus means no tips, which the other methods test. The viewport is its owner, so tip
// rectangles are in viewport coordinates.
void CTrCtrl::UpdateTipWindow() {
  if ((m_logic.Style() & TRCS_TIPS) && !m_tip) {
    m_tip = std::make_unique<CTipSmallWnd>(viewport());
    // SetClickThroughTip may have been called before there was a tip; the value it kept is applied
    // now.
    m_tip->SetClickThrough(m_clickThroughTip);
  } else if (!(m_logic.Style() & TRCS_TIPS)) {
    m_tip.reset();
  }
}

void CTrCtrl::SetClickThroughTip(bool on) {
  m_clickThroughTip = on;
  if (m_tip) m_tip->SetClickThrough(on);
}

// Both fonts are copied; a null second removes the second font, and the main one then serves its
// rows.
void CTrCtrl::SetFonts(const QFont& main, const QFont* second) {
  m_font = main;
  m_secondFont = second ? std::optional<QFont>(*second) : std::nullopt;
  RecalcMetrics();
}

void CTrCtrl::SetColors(const TrColors& colors) {
  m_colors = colors;
  // Needed for colours too: the focus pattern and the glyph strip are built from them.
  RecalcMetrics();
}

void CTrCtrl::SetMarkIconLayout(QSize cellSize, int count) {
  m_logic.SetIconLayout({cellSize.width(), cellSize.height(), count});
  RecalcMetrics();
}

void CTrCtrl::GetMarkIconLayout(QSize& cellSize, int& count) const {
  const TrIconLayout& l = m_logic.IconLayout();
  cellSize = QSize(l.iconW, l.iconH);
  count = l.columns;
}

void CTrCtrl::SetTabStops(std::vector<int> widths) {
  m_logic.SetTabStops(std::move(widths));
  // Cached row texts may rest on the old stops, so they are dropped before the repaint.
  m_logic.ResetTextCache();
  viewport()->update();
}

void CTrCtrl::ResetTextCache() { m_logic.ResetTextCache(); }

// Brings everything derived from fonts, colours, style and icon layout up to date; each setter
// that changes one of these ends here. The second font counts only when it is set and the style
// asks for it, otherwise the main font's sizes stand for both.
void CTrCtrl::RecalcMetrics() {
  const QFontMetrics main(m_font);
  const bool second = m_secondFont && (m_logic.Style() & TRCS_SECONDFONT);
  const QFontMetrics other(second ? *m_secondFont : m_font);
  m_logic.SetFontSizes({AverageCharWidth(main), AverageCharWidth(other), other.height()});
  m_focusPattern = BuildFocusPattern(m_colors.text, m_colors.background);
  // Only marked here; GlyphStrip rebuilds the pixmap when it is next asked for.
  m_glyphsStale = true;
  // Comes after the font sizes, so that the client area is laid out with the new metrics.
  m_logic.SetClientSize(viewport()->width(), viewport()->height());
}

// Cached until RecalcMetrics marks it stale or the pixel ratio changes, as when the window moves
// from a 1.0 to a 2.0 screen. The reference is to the member, whose content changes at the next
// rebuild.
const QPixmap& CTrCtrl::GlyphStrip(qreal dpr) {
  if (m_glyphsStale || m_glyphStrip.devicePixelRatio() != dpr) {
    m_glyphStrip = BuildGlyphStrip(m_logic.Metrics(), m_colors.line, m_colors.background, dpr);
    m_glyphsStale = false;
  }
  return m_glyphStrip;
}

TRCTRLITEM* CTrCtrl::GetRowItem(int row, int* itemIndex) const {
  if (itemIndex) *itemIndex = m_logic.GetRowItemIndex(row);
  return m_logic.GetRowItem(row);
}

void CTrCtrl::GetCurrentAndAnchor(int& current, int& anchor) const {
  current = m_logic.CurrentRow();
  anchor = m_logic.AnchorRow();
}

void CTrCtrl::HideTip() {
  if (m_tip) m_tip->Hide();
}

// Viewport coordinates, counted from the top row: with height 16 and top row 10, row 12 starts at
// y 32. A row above the top gets a negative y.
QRect CTrCtrl::RowRect(int row) const {
  const int h = m_logic.Metrics().rowHeight;
  return QRect(0, (row - m_logic.GetTopRow()) * h, viewport()->width(), h);
}

// The mask is only tested for zero: any bit repaints the whole row. With mask 0 and no text
// refresh nothing happens. The text is dropped before the repaint so that painting fetches it
// anew.
void CTrCtrl::RedrawRow(int row, uint32_t markMask, bool refreshText) {
  if (refreshText) m_logic.DropRowText(row);
  if (markMask != 0 || refreshText) RepaintRow(row);
}

void CTrCtrl::RedrawMarkColumns(uint32_t markMask, bool refreshText) {
  const int top = m_logic.GetTopRow();
  // The bound includes one row past the full page, which may be partly visible: top 10 and 5 rows
  // per page cover rows 10 to 15.
  for (int r = top; r <= top + m_logic.RowsPerPage() && r < m_logic.GetRowCount(); ++r)
    RedrawRow(r, markMask, refreshText);
}

// TrCtrlSurface.

void CTrCtrl::RepaintRow(int row) { viewport()->update(RowRect(row)); }
void CTrCtrl::RepaintAll() { viewport()->update(); }

void CTrCtrl::RepaintRowLater(int row) {
  // With this as context, the timer call is dropped if the control is destroyed. The list may have
  // scrolled meanwhile, so the row is checked against the visible range again.
  QTimer::singleShot(kProvisionalRetryMs, this, [this, row] {
    if (row >= m_logic.GetTopRow() && row <= m_logic.GetTopRow() + m_logic.RowsPerPage()) RepaintRow(row);
  });
}

void CTrCtrl::ScrollContents(int dx, int dy) { viewport()->scroll(dx, dy); }

void CTrCtrl::SetVerticalBar(int maximum, int page, int position) {
  SetBar(*verticalScrollBar(), maximum, page, position);
}

void CTrCtrl::SetHorizontalBar(int maximum, int page, int position) {
  SetBar(*horizontalScrollBar(), maximum, page, position);
}

// Shows the logic's position on a bar. Moving the bar makes Qt call scrollContentsBy, which
// m_settingBars silences, as the logic already holds this position.
void CTrCtrl::SetBar(QScrollBar& bar, int maximum, int page, int position) {
  const bool rangeChanged = bar.maximum() != maximum;
  m_settingBars = true;
  bar.setRange(0, maximum);
  bar.setPageStep(std::max(1, page));
  // Set after the range, since the bar clamps a value to the range it has at that moment.
  bar.setValue(position);
  m_settingBars = false;
  // Runs with m_settingBars already off, because the layout can resize the viewport and re-enter
  // SetBar, which clears the flag itself.
  if (rangeChanged) SettleScrollBars();
}

// The scroll area shows or hides a bar only one event-loop turn after its
// range changed, and until then the viewport keeps its old size: rows per
// page, the last top row and the tips would be worked out for a client area
// about to shrink or grow, and the late resize would hide a tip under a
// still cursor. Laid out at once, the bars and the client size agree
// whenever the logic runs. The resize this causes lays the rows out again
// and sets the bars from inside; that inner call leaves the layout to this one.
void CTrCtrl::SettleScrollBars() {
  if (m_settlingBars) return;
  m_settlingBars = true;
  QEvent request(QEvent::LayoutRequest);
  // Sent rather than posted, so the scroll area has laid out its bars when this returns.
  QCoreApplication::sendEvent(this, &request);
  m_settlingBars = false;
}

const QFont& CTrCtrl::RowFont(const TRCTRLITEM& item) const {
  return (item.flags & TRIF_SECONDFONT) && m_secondFont ? *m_secondFont : m_font;
}

// Returns the row's width and also stores it in the item; the widths of its characters stay in
// m_widths. A row without an item measures 0.
int CTrCtrl::MeasureRowText(int row) {
  TRCTRLITEM* item = m_logic.GetRowItem(row);
  if (!item) return 0;
  const std::u16string text = m_logic.RowText(row, {}, nullptr, false);
  // Qualified because the member of the same name hides the free function.
  const int width = taruvo::MeasureRowText(RowFont(*item), text, m_logic.TabStops(), m_widths);
  // textWidth is unsigned, so a negative width would turn into a huge one.
  item->textWidth = static_cast<uint32_t>(std::max(0, width));
  return width;
}

// Gives the tip the row's own font, colours and insets, so that its text falls on the row's. Does
// nothing without a tip window, an item or a visible control.
void CTrCtrl::ShowTip(int row, QRect rect) {
  TRCTRLITEM* item = m_logic.GetRowItem(row);
  if (!m_tip || !item || !isVisible()) return;
  std::u16string text = m_logic.RowText(row, {}, nullptr, false);
  // A separate vector, as the tip takes it over and m_widths must keep the last measured row.
  std::vector<int> widths;
  taruvo::MeasureRowText(RowFont(*item), text, m_logic.TabStops(), widths);
  // Done after measuring: each tab keeps the advance up to its stop but is drawn as a blank.
  for (char16_t& c : text)
    if (c == u'\t') c = u' ';
  const bool selected = item->flags & TRIF_SELECTED;
  m_tip->Show(rect, std::move(text), std::move(widths), RowFont(*item),
              selected ? m_colors.selectedText : m_colors.text,
              selected ? m_colors.selectedBackground : m_colors.background, m_logic.Metrics().textInset,
              m_logic.Metrics().textTop);
}

// Empty when the control is hidden or the cursor is outside the viewport; the scroll bars count as
// outside.
std::optional<QPoint> CTrCtrl::CursorInClient() const {
  if (!isVisible()) return std::nullopt;
  const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
  if (!viewport()->rect().contains(local)) return std::nullopt;
  return local;
}

void CTrCtrl::TakeFocus() { setFocus(Qt::MouseFocusReason); }

// Qt stacks override cursors, so each call with true needs one with false.
void CTrCtrl::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void CTrCtrl::OpenContextMenu(QPoint point) {
  // Converted now, so that a scroll or move before the posted call does not shift the menu.
  const QPoint global = viewport()->mapToGlobal(point);
  // Posted, as the menu opens after the press has been handled.
  QTimer::singleShot(0, this, [this, global] { OnContextMenu(global); });
}

// Hands the menu request to the parent as an ordinary context menu event in the parent's
// coordinates; without a parent nothing happens.
void CTrCtrl::OnContextMenu(QPoint globalPoint) {
  if (QWidget* parent = parentWidget()) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, parent->mapFromGlobal(globalPoint), globalPoint);
    QApplication::sendEvent(parent, &event);
  }
}

int CTrCtrl::DoubleClickMs() const { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }
int CTrCtrl::DoubleClickDistance() const { return QGuiApplication::styleHints()->mouseDoubleClickDistance(); }

// Events.

void CTrCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The viewport's size, which leaves out the scroll bars; taken after the base class has handled
  // the resize.
  m_logic.SetClientSize(viewport()->width(), viewport()->height());
}

// Qt's call when a bar's value changes. The deltas are ignored: the logic gets the bars' absolute
// positions and does the scrolling. Changes made by SetBar are skipped, as they came from the
// logic.
void CTrCtrl::scrollContentsBy(int, int) {
  if (m_settingBars) return;
  m_logic.SetTopRow(verticalScrollBar()->value(), false);
  m_logic.SetHScrollPos(horizontalScrollBar()->value(), false);
}

void CTrCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    m_logic.LeftPress(point, event->modifiers(), m_clock.elapsed());
  } else if (event->button() == Qt::RightButton) {
    m_logic.RightPress(point, event->modifiers());
  }
}

void CTrCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    m_logic.LeftDoubleClick(point, event->modifiers(), m_clock.elapsed());
  } else if (event->button() == Qt::RightButton) {
    // Qt sends the second press of a quick pair as a double click; a right one is treated as one
    // more press so that it is not lost.
    m_logic.RightPress(point, event->modifiers());
  }
}

void CTrCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The left button's release is not passed to the logic.
  if (event->button() == Qt::RightButton) (void)m_logic.RightRelease(event->position().toPoint());
}

void CTrCtrl::mouseMoveEvent(QMouseEvent* event) { m_logic.MouseMove(event->position().toPoint(), event->buttons()); }

bool CTrCtrl::ScrollByWheel(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal wheel move has y 0; it counts as unused, so wheelEvent ignores it and Qt
  // offers it to the parent.
  if (delta == 0) return false;
  return m_logic.Wheel(delta, event->modifiers(), event->position().toPoint());
}

void CTrCtrl::wheelEvent(QWheelEvent* event) {
  if (ScrollByWheel(event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Keys the logic handles return at once, so the scroll area does not scroll for them a second
// time. Enter goes in as a character, without the Shift state.
void CTrCtrl::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_PageUp: m_logic.KeyDown(TrKey::kPageUp, shift); return;
    case Qt::Key_PageDown: m_logic.KeyDown(TrKey::kPageDown, shift); return;
    case Qt::Key_End: m_logic.KeyDown(TrKey::kEnd, shift); return;
    case Qt::Key_Home: m_logic.KeyDown(TrKey::kHome, shift); return;
    case Qt::Key_Left: m_logic.KeyDown(TrKey::kLeft, shift); return;
    case Qt::Key_Up: m_logic.KeyDown(TrKey::kUp, shift); return;
    case Qt::Key_Right: m_logic.KeyDown(TrKey::kRight, shift); return;
    case Qt::Key_Down: m_logic.KeyDown(TrKey::kDown, shift); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: m_logic.Char(u'\r'); return;
    default: break;
  }
  // Matched by the typed character, not the key code, so the numeric pad and every keyboard layout
  // work alike.
  const QString text = event->text();
  if (text.size() == 1 && (text[0] == u'*' || text[0] == u'+' || text[0] == u'-')) {
    m_logic.Char(text[0].unicode());
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CTrCtrl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  m_logic.FocusIn();
}

void CTrCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  m_logic.FocusOut();
}

void CTrCtrl::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::PaletteChange)
    RecalcMetrics();
}

void CTrCtrl::moveEvent(QMoveEvent* event) {
  // The tip is a top-level window of its own and would stay behind at the old place.
  HideTip();
  QAbstractScrollArea::moveEvent(event);
}

void CTrCtrl::hideEvent(QHideEvent* event) {
  // Not being a child widget, the tip would remain on the screen after the control is gone from
  // it.
  HideTip();
  QAbstractScrollArea::hideEvent(event);
}

// The defaults from here to OnDropEx refuse the drag: IgnoreAction or false becomes an ignored
// event.
Qt::DropAction CTrCtrl::OnDragEnter(const QMimeData*, Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }
void CTrCtrl::OnDragLeave() {}
Qt::DropAction CTrCtrl::OnDragOver(const QMimeData*, Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }
Qt::DropAction CTrCtrl::OnDragScroll(Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }
bool CTrCtrl::OnDrop(const QMimeData*, Qt::DropAction, QPoint) { return false; }
std::optional<Qt::DropAction> CTrCtrl::OnDropEx(const QMimeData*, Qt::DropAction, Qt::DropActions, QPoint) {
  // No value means "not handled", which sends dropEvent on to OnDrop; IgnoreAction would instead
  // refuse the drop there and then.
  return std::nullopt;
}

namespace {

// Turns a handler's action into the event's reply. accept() keeps the action just set, which may
// differ from the proposed one; acceptProposedAction() would put the proposed one back.
void Answer(QDropEvent* event, Qt::DropAction action) {
  if (action == Qt::IgnoreAction) {
    event->ignore();
  } else {
    event->setDropAction(action);
    event->accept();
  }
}

}  // namespace

void CTrCtrl::dragEnterEvent(QDragEnterEvent* event) {
  Answer(event, OnDragEnter(event->mimeData(), event->modifiers(), event->position().toPoint()));
}

void CTrCtrl::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint point = event->position().toPoint();
  (void)OnDragScroll(event->modifiers(), point);
  // Asked after OnDragScroll, so the answer fits the rows that lie under the cursor once any
  // scrolling is done; the scroll's own result is not used.
  Answer(event, OnDragOver(event->mimeData(), event->modifiers(), point));
}

void CTrCtrl::dragLeaveEvent(QDragLeaveEvent*) { OnDragLeave(); }

void CTrCtrl::dropEvent(QDropEvent* event) {
  const QPoint point = event->position().toPoint();
  // OnDropEx is asked first and sees all possible actions. Any value it returns settles the drop,
  // and OnDrop is asked only when there is none.
  if (auto effect = OnDropEx(event->mimeData(), event->proposedAction(), event->possibleActions(), point)) {
    Answer(event, *effect);
    return;
  }
  if (OnDrop(event->mimeData(), event->proposedAction(), point)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

}  // namespace taruvo
