// The control center's left bar.
#include "ui/controlcenter/CTCCDialogBar.h"

namespace taruvo {

CTCCDialogBar::CTCCDialogBar(QWidget* frame) : CRightEdgeResizeableDialogBar(frame) {
  setObjectName(QString::number(kBarId));
}

void CTCCDialogBar::TakeDialog(QWidget* dialog) {
  m_dialog = dialog;
  if (dialog == nullptr) return;
  if (dialog->parentWidget() != this) dialog->setParent(this);
  PlaceDialog();
  dialog->show();
}

void CTCCDialogBar::PlaceDialog() {
  if (m_dialog && m_dialog->parentWidget() == this) {
    // Left of the resizer, which stays on top.
    m_dialog->setGeometry(GetInnerRect());
    if (Resizer()) Resizer()->raise();
  }
}

void CTCCDialogBar::resizeEvent(QResizeEvent* event) {
  CRightEdgeResizeableDialogBar::resizeEvent(event);
  PlaceDialog();
}

}  // namespace taruvo
