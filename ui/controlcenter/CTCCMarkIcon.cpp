// One mark icon that forwards its clicks.
#include "ui/controlcenter/CTCCMarkIcon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "ui/marks/CTArticleMark.h"

namespace taruvo {

// Draws one mark borrowed from a CTArticleMark and reposts left-button presses and releases to a
// sibling widget. Painting and PassOn both read the fields that SetMark stores, so SetMark has to
// come first. With a null source the background alone is painted.
CTCCMarkIcon::CTCCMarkIcon(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

void CTCCMarkIcon::SetMark(const CTArticleMark* source, uint32_t code, uint32_t state, int siblingId) {
  m_source = source;
  m_code = code;
  m_state = state;
  m_siblingId = siblingId;
}

void CTCCMarkIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  if (m_source == nullptr) return;
  const int top = (height() - m_source->CellSize().height()) / 2;
  m_source->DrawMark(painter, 0, top, static_cast<int>(m_code), static_cast<int>(m_state));
}

void CTCCMarkIcon::PassOn(QMouseEvent* event) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  // The sibling is looked up again at each click by its object name, the decimal id, so it may be
  // created or replaced after SetMark.
  QWidget* sibling = parent->findChild<QWidget*>(QString::number(m_siblingId), Qt::FindDirectChildrenOnly);
  if (sibling == nullptr || sibling == this) return;
  // The position in the icon's own coordinates, as the sibling is told.
  const QPointF local = event->position();
  // The event loop deletes a posted event, so this must be a heap copy; the original does not
  // outlive the handler.
  auto* copy = new QMouseEvent(event->type(), local, sibling->mapToGlobal(local.toPoint()), event->button(),
                               event->buttons(), event->modifiers());
  QApplication::postEvent(sibling, copy);
}

void CTCCMarkIcon::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PassOn(event);
  QWidget::mousePressEvent(event);
}

void CTCCMarkIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PassOn(event);
  QWidget::mouseReleaseEvent(event);
}

}  // namespace taruvo
