// The left bar resizable at its right edge.
#include "ui/bars/CRightEdgeResizeableDialogBar.h"

#include <QResizeEvent>

#include "foundation/ui/ControlNames.h"
#include "ui/bars/BarWidthLimits.h"

namespace taruvo {
namespace {

// The border the inner rectangle keeps from the bar's edges, twice over.
constexpr int kBorder = 1;

}  // namespace

// resizeEvent uses m_resizer unchecked, so the strip is made before the first width is applied.
CRightEdgeResizeableDialogBar::CRightEdgeResizeableDialogBar(QWidget* frame)
    : QWidget(frame), m_frame(frame), m_resizer(new CVResizer(this, this, frame)) {
  m_resizer->setObjectName(IdName(kResizerId));
  m_resizer->show();
  ApplyWidth(m_width);
}

void CRightEdgeResizeableDialogBar::SetWidth(int width) {
  std::optional<int> client;
  // A minimised frame gives no client width, which leaves only the minimum in force.
  if (m_frame && !m_frame->isMinimized()) client = m_frame->width();
  ApplyWidth(LimitBarWidth(width, client));
}

void CRightEdgeResizeableDialogBar::ApplyWidth(int width) {
  // Stored before updateGeometry, because sizeHint answers from m_width when the layout asks
  // again.
  m_width = width;
  setFixedWidth(width);
  updateGeometry();
}

// The strip reports a width already held within the drag limits, so LimitBarWidth is not applied
// again.
void CRightEdgeResizeableDialogBar::OnResizeEnd(int width) { ApplyWidth(width); }

QRect CRightEdgeResizeableDialogBar::GetInnerRect() const {
  QRect r(0, 0, width() - kSizingFrameWidth, height());
  // A bar 128 wide leaves 124 beside the strip, and the inner rectangle runs 120 from x = 2.
  return r.adjusted(2 * kBorder, 2 * kBorder, -2 * kBorder, -2 * kBorder);
}

void CRightEdgeResizeableDialogBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_resizer->setGeometry(event->size().width() - kSizingFrameWidth, 0, kSizingFrameWidth, event->size().height());
  // Keeps the strip above sibling widgets that would otherwise cover it and take its mouse
  // presses.
  m_resizer->raise();
}

}  // namespace taruvo
