// The drag strip of the resizable bar.
#include "ui/bars/CVResizer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

#include "ui/bars/BarWidthLimits.h"

namespace taruvo {

// Lets the user drag a bar's edge by moving a line over the frame, while the bar itself keeps its
// width. A left press tells the listener and records the strip's place, moves shift only the line,
// and the release reports one final width through OnResizeEnd. Applying that width is the
// listener's part.
CVResizer::CVResizer(QWidget* bar, VResizerListener* listener, QWidget* frame)
    : QWidget(bar), m_listener(listener), m_frame(frame) {
  setCursor(Qt::SizeHorCursor);
}

CVResizer::~CVResizer() = default;

int CVResizer::FrameClientWidth() const { return m_frame ? m_frame->width() : parentWidget()->width(); }

QRect CVResizer::TrackingRect() const {
  // The offset counts from the place at the press, so a clamped line picks up the mouse again once
  // it returns within the limits.
  QRect r = m_startRect.translated(m_offset, 0);
  // The line's right edge stays between the bar's least width and the frame's width.
  const int right = std::clamp(r.left() + r.width(), kMinBarWidth, std::max(kMinBarWidth, FrameClientWidth()));
  // A strip 4 wide at x = 124 dragged by -200 would end at -72; the right edge is clamped to 40
  // and the line sits at 36.
  r.moveLeft(right - r.width());
  return r;
}

void CVResizer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.fillRect(QRect(0, 0, 1, height()), pal.color(QPalette::Light));
  p.fillRect(QRect(width() - 1, 0, 1, height()), pal.color(QPalette::Dark));
}

void CVResizer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_listener) m_listener->OnResizeBegin();
  m_dragging = true;
  m_pressX = event->position().toPoint().x();
  m_offset = 0;
  QWidget* frame = m_frame ? m_frame.data() : parentWidget();
  // Taken in the frame's coordinates, since the line is a child of the frame and can pass beyond
  // the bar.
  m_startRect = QRect(mapTo(frame, QPoint(0, 0)), size());
  if (!m_line) m_line = new QRubberBand(QRubberBand::Line, frame);
  m_line->setGeometry(TrackingRect());
  m_line->show();
  grabMouse();
}

void CVResizer::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  m_offset = event->position().toPoint().x() - m_pressX;
  if (m_line) m_line->setGeometry(TrackingRect());
}

void CVResizer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EndDrag(true);
}

void CVResizer::EndDrag(bool report) {
  if (!m_dragging) return;
  // Cleared first, so a further call during or after the report returns at once.
  m_dragging = false;
  releaseMouse();
  if (m_line) m_line->hide();
  QWidget* frame = m_frame ? m_frame.data() : parentWidget();
  const int barLeft = parentWidget()->mapTo(frame, QPoint(0, 0)).x();
  // With the bar at 0 and the strip's right edge at 128, a drag of 30 reports 158.
  const int width = DraggedBarWidth(m_startRect.left() + m_startRect.width(), m_offset, barLeft, FrameClientWidth());
  if (report && m_listener) m_listener->OnResizeEnd(width);
}

}  // namespace taruvo
