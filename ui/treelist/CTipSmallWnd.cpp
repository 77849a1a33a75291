// The in-place tip of the tree and list control.
#include "ui/treelist/CTipSmallWnd.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/treelist/TrGlyphs.h"

namespace taruvo {

// The window has no Qt parent, so the owner does not delete it; m_owner is a QPointer and turns
// null when the owner dies, which the event handlers check. The attributes let it show without
// taking activation from the control.
CTipSmallWnd::CTipSmallWnd(QWidget* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is down and CheckCursor would wait
  // for the timer.
  setMouseTracking(true);
  m_cursor = [] { return QCursor::pos(); };
  m_timer.setInterval(kCheckMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { CheckCursor(); });
}

// Lays the tip at rect, moved from the owner's coordinates to global ones; without an owner rect
// is taken as global. The timer runs only while the tip is shown.
int CTipSmallWnd::Show(QRect rect, std::u16string text, std::vector<int> widths, const QFont& font,
                       QColor textColor, QColor background, int leftInset, int topInset) {
  if (m_shown) Hide();
  m_text = std::move(text);
  m_widths = std::move(widths);
  m_font = font;
  m_textColor = textColor;
  m_background = background;
  m_leftInset = leftInset;
  m_topInset = topInset;
  const QPoint topLeft = m_owner ? m_owner->mapToGlobal(rect.topLeft()) : rect.topLeft();
  setGeometry(QRect(topLeft, rect.size()));
  show();
  raise();
  m_shown = true;
  m_timer.start();
  return 1;
}

int CTipSmallWnd::Hide() {
  if (m_shown) {
    hide();
    m_shown = false;
    m_timer.stop();
  }
  return 1;
}

void CTipSmallWnd::paintEvent(QPaintEvent*) {
  if (!m_shown) return;
  QPainter p(this);
  // The widget is marked opaque, so Qt does not clear it first; the whole area must be filled
  // here.
  p.fillRect(rect(), m_background);
  p.setFont(m_font);
  p.setPen(m_textColor);
  DrawMeasuredText(p, m_leftInset, m_topInset, height(), m_text, m_widths, width());
}

void CTipSmallWnd::CheckCursor() {
  // Both sides are global coordinates, as this is a frameless top-level window.
  if (m_shown && !geometry().contains(m_cursor())) Hide();
}

void CTipSmallWnd::mouseMoveEvent(QMouseEvent*) { CheckCursor(); }

namespace {

// A press passed on activates the child frame that holds its receiver.
void ActivateFrameOf(QWidget* target) {
  // Walks outwards to the nearest MDI child frame and stops there; a target outside any MDI area
  // activates nothing.
  for (QWidget* w = target; w; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      return;
    }
  }
}

}  // namespace

// Re-sends the event to another widget, with the position converted to that widget's coordinates
// and the global position kept.
void CTipSmallWnd::PassOn(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  QWidget* target = nullptr;
  if (m_clickThrough) {
    // Hidden before the lookup, as widgetAt would otherwise find the tip itself.
    Hide();
    target = QApplication::widgetAt(global);
    // Sending the copy back to the tip would enter PassOn again without end.
    if (target == this) target = nullptr;
  }
  // Off, or nothing under the cursor: the owner gets the press at the same
  // place of its row.
  if (!target) target = m_owner;
  if (!target) return;
  QMouseEvent copy(event->type(), target->mapFromGlobal(global), global, event->button(), event->buttons(),
                   event->modifiers());
  QApplication::sendEvent(target, &copy);
  // A release or a double click is passed on without activating a frame.
  if (event->type() == QEvent::MouseButtonPress) ActivateFrameOf(target);
}

void CTipSmallWnd::mousePressEvent(QMouseEvent* event) { PassOn(event); }
void CTipSmallWnd::mouseReleaseEvent(QMouseEvent* event) { PassOn(event); }

// Skips PassOn for the right button, so the tip stays up and click-through does not matter.
void CTipSmallWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && m_owner) {
    // A right double click always goes to the owner.
    const QPoint global = event->globalPosition().toPoint();
    QMouseEvent copy(event->type(), m_owner->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(m_owner, &copy);
    return;
  }
  PassOn(event);
}

// Like PassOn, but starts from the owner and replaces it only if another widget lies under the
// cursor; no frame is activated.
void CTipSmallWnd::wheelEvent(QWheelEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  QWidget* target = m_owner;
  if (m_clickThrough) {
    Hide();
    QWidget* under = QApplication::widgetAt(global);
    if (under && under != this) target = under;
  }
  if (!target) return;
  QWheelEvent copy(target->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                   event->buttons(), event->modifiers(), event->phase(), event->inverted());
  QApplication::sendEvent(target, &copy);
  // Accepted whatever the receiver did with its copy.
  event->accept();
}

}  // namespace taruvo
