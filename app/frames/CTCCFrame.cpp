// The control center's child window and its view.
#include "app/frames/CTCCFrame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "appcore/CommandIds.h"

namespace taruvo {

CTCCView::CTCCView(QWidget* dialog, std::function<void()> giveBack, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_giveBack(std::move(giveBack)) {
  setObjectName(QStringLiteral("CTCCView"));
  setFocusPolicy(Qt::StrongFocus);
  if (m_dialog) {
    m_dialog->setParent(this);
    m_dialog->setGeometry(rect());
    m_dialog->show();
  }
}

CTCCView::~CTCCView() {
  // Before the children go: the dialog is not the view's to delete.
  ReleaseDialog();
}

void CTCCView::ReleaseDialog() {
  if (HoldsDialog() && m_giveBack) m_giveBack();
  if (HoldsDialog()) m_dialog->setParent(nullptr);
}

void CTCCView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (HoldsDialog()) m_dialog->setGeometry(rect());
}

void CTCCView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (HoldsDialog()) m_dialog->setFocus(Qt::OtherFocusReason);
}

CTCCFrame::CTCCFrame(CWSData* record, WindowSession& session, QWidget* dialog, std::function<void()> giveBack,
                     CommandTarget* dialogCommands, std::function<void(bool active)> onActivation)
    : CTaruvoChildWnd(record, session), m_dialogCommands(dialogCommands) {
  setObjectName(QStringLiteral("10138"));
  setWindowTitle(QStringLiteral("コントロールセンター"));
  m_view = new CTCCView(dialog, std::move(giveBack), this);
  setWidget(m_view);
  // This window takes no second window.
  m_commands.On(kCmdNewWindow, [] {}, [](CommandState& s) { s.enabled = false; });
  connect(this, &QMdiSubWindow::aboutToActivate, this, [onActivation] {
    if (onActivation) onActivation(true);
  });
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [onActivation](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before & Qt::WindowActive) && !(now & Qt::WindowActive) && onActivation) onActivation(false);
          });
}

void CTCCFrame::closeEvent(QCloseEvent* event) {
  CTaruvoChildWnd::closeEvent(event);
  // Closed by any means, the dialog goes back to the bar at once.
  if (event->isAccepted()) m_view->ReleaseDialog();
}

}  // namespace taruvo
