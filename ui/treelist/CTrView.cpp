// The view that hosts a tree and list control.
#include "ui/treelist/CTrView.h"

#include <QResizeEvent>

#include "foundation/ui/ControlNames.h"

namespace taruvo {

// The view creates its control on the first Ctrl() call, which resizing and showing also make, and
// every resize stretches it over the whole view.
CTrView::CTrView(QWidget* parent) : QWidget(parent) {}

CTrView::~CTrView() = default;

CXTrCtrl& CTrView::Ctrl() {
  if (!m_ctrl) {
    // Creating it here and not in the constructor lets a derived view's GetCtrlStyle take effect.
    m_ctrl = new CXTrCtrl(GetCtrlStyle(0), this);
    m_ctrl->setObjectName(IdName(kCtrlId));
    m_ctrl->setGeometry(rect());
    m_ctrl->show();
  }
  return *m_ctrl;
}

void CTrView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Ctrl().setGeometry(rect());
}

void CTrView::showEvent(QShowEvent* event) {
  (void)Ctrl();
  QWidget::showEvent(event);
}

}  // namespace taruvo
