// The size-grip dialog.
#include "ui/bars/CSGDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace taruvo {

// Draws a grip in the dialog's corner and turns a left press on it into a resize. The press goes
// to the window system first; if that declines, the move and release handlers carry the resize
// using the state saved at the press. Painting records where the grip was drawn, so that a later
// resize can clear it. Mouse tracking is on because the cursor must change over the grip with no
// button held.
CSGDialog::CSGDialog(QWidget* parent) : QDialog(parent) { setMouseTracking(true); }

QRect CSGDialog::GripRect(QRect client) {
  // QRect::right() is left + width - 1, hence the + 1: a client 200 wide has its grip start at
  // 188.
  return QRect(client.right() + 1 - kGripSize, client.bottom() + 1 - kGripSize, kGripSize, kGripSize);
}

std::array<QRect, 6> CSGDialog::GripDots(QRect client) {
  const int r = client.right() + 1;
  const int b = client.bottom() + 1;
  // Rows of three, two and one dots, going up, form a triangle against the corner.
  return {QRect(r - 4, b - 4, 2, 2), QRect(r - 8, b - 4, 2, 2), QRect(r - 12, b - 4, 2, 2),
          QRect(r - 4, b - 8, 2, 2), QRect(r - 8, b - 8, 2, 2), QRect(r - 4, b - 12, 2, 2)};
}

void CSGDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (isMaximized()) {
    m_gripDrawn = false;
    return;
  }
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Dark);
  for (const QRect& dot : GripDots(rect())) painter.fillRect(dot, shadow);
  m_lastGrip = GripRect(rect());
  m_gripDrawn = true;
}

void CSGDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  update(GripRect(rect()));
  // The old grip square may now lie inside the dialog, where its dots would stay visible unless
  // repainted.
  if (m_gripDrawn) update(m_lastGrip);
}

void CSGDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !isMaximized() && GripRect(rect()).contains(event->position().toPoint())) {
    // The window system resizes where it can; otherwise the dialog follows the mouse.
    if (windowHandle() && windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
    m_resizing = true;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressSize = size();
    return;
  }
  QDialog::mousePressEvent(event);
}

void CSGDialog::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  setCursor(m_resizing || GripRect(rect()).contains(point) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
  if (m_resizing) {
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    // The size is always worked out from the press, not the last move, so clamping at the minimum
    // builds up no drift.
    resize((m_pressSize + QSize(delta.x(), delta.y())).expandedTo(minimumSize()));
    return;
  }
  QDialog::mouseMoveEvent(event);
}

void CSGDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (m_resizing && event->button() == Qt::LeftButton) {
    m_resizing = false;
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

}  // namespace taruvo
