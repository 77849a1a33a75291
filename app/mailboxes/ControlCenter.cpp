// The control center's bar, child window and commands in the program.
#include "app/mailboxes/ControlCenter.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>

#include "app/frames/CMainFrame.h"
#include "app/frames/CTCCFrame.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "appcore/settings/FramesSettings.h"
#include "appcore/workspace/CTCCWSData.h"
#include "ui/bars/BarWidthLimits.h"
#include "ui/controlcenter/CTCCPage.h"
#include "ui/controlcenter/CTCCDialogBar.h"

namespace taruvo {
namespace {

// The bar's dock has no title: in its place an empty widget of no height.
// A plain widget has no size hint, which the dock reads as a title of
// height -1, and it then asked for a negative minimum height at every
// layout (Qt warned of it at every start).
class NoTitleBar final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {0, 0}; }
};

}  // namespace

std::int64_t ControlCenterDialog::OnNotification(const Notification& notification) {
  return OnInternalNotification(notification.code, nullptr);
}

ControlCenter::ControlCenter(CMainFrame& frame, AppSettings& settings, WindowSession& session, CTCCWSData& record,
                             CTCCDialog::PageFactory pages)
    : m_frame(frame), m_session(session), m_record(record) {
  m_dock = new QDockWidget(&frame);
  m_dock->setObjectName(QStringLiteral("TCCDock"));
  auto* noTitle = new NoTitleBar(m_dock);
  noTitle->setFixedHeight(0);
  m_dock->setTitleBarWidget(noTitle);
  m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  m_bar = new CTCCDialogBar(&frame);
  m_dock->setWidget(m_bar);
  frame.addDockWidget(Qt::LeftDockWidgetArea, m_dock);
  // Made in the frame, then handed to the bar; from here on only moved.
  m_dialog = new ControlCenterDialog(settings, &frame, std::move(pages));
  m_dialog->SetHost(this);
  m_bar->TakeDialog(m_dialog);
  SetControlCenterDialog(m_dialog);
  frame.SetControlCenter(m_dialog, this);
  m_record.opener = [this] { m_frame.Router().Execute(kCmdControlCenter); };
}

ControlCenter::~ControlCenter() {
  m_record.opener = nullptr;
  if (m_dialog) {
    m_dialog->SetHost(nullptr);
    if (GetControlCenter() == m_dialog) SetControlCenterDialog(nullptr);
  }
  m_frame.SetControlCenter(nullptr, nullptr);
  delete m_child;
  delete m_dialog;
  delete m_dock;
}

CTCCFrame* ControlCenter::ChildFrame() const { return m_child; }

void ControlCenter::RestoreBarState(const FramesSettings& frames) {
  // Without FRAMES.DAT its defaults: a bar 200 pixels wide, which the
  // person drags wider to read longer rows.
  m_bar->SetWidth(frames.tccDialogBarWidth);
  ShowBar(frames.tccDialogBar > 0);
  m_dialog->SetDocked(frames.tccInBar != 0);
}

void ControlCenter::SaveBarState(FramesSettings& frames) const {
  frames.tccInBar = m_dialog->IsDocked() ? 1 : 0;
  frames.tccDialogBar = BarVisible() ? 1 : 0;
  frames.tccDialogBarWidth = m_bar->BarWidth();
}

void ControlCenter::ShowPage(int index) {
  (void)m_dialog->SelectPage(index);
  m_dialog->Show();
}

void ControlCenter::AddApplicationCommands(CommandTable& commands) {
  commands.On(kCmdShowMailboxPage, [this] { ShowPage(0); });
  commands.On(kCmdShowMarkPage, [this] { ShowPage(1); });
  commands.On(kCmdShowToDoPage, [this] { ShowPage(2); });
  commands.On(kCmdReviewReservations, [this] { ShowPage(2); });
  commands.On(
      kCmdCloseControlCenter,
      [this] {
        // As the close button would, once the command has returned.
        QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
          if (dialog) dialog->CloseControlCenter();
        });
      },
      [this](CommandState& s) { s.enabled = m_dialog->IsShown(); });
}

bool ControlCenter::BarVisible() const { return m_dock && !m_dock->isHidden(); }

void ControlCenter::ShowBar(bool show) {
  if (m_dock) m_dock->setVisible(show);
}

void ControlCenter::PlaceInBar() {
  if (m_bar) m_bar->TakeDialog(m_dialog);
}

bool ControlCenter::InChildFrame() const {
  return m_child && !m_child->property("taruvoClosed").toBool() && m_child->View()->HoldsDialog();
}

void ControlCenter::OpenChildFrame() {
  if (InChildFrame()) return ActivateChildFrame();
  QPointer<ControlCenterDialog> dialog = m_dialog;
  auto* child = new CTCCFrame(
      &m_record, m_session, m_dialog, [this] { PlaceInBar(); }, this, [dialog](bool active) {
        if (!dialog) return;
        if (active) {
          QTimer::singleShot(0, dialog, [dialog] {
            if (dialog) dialog->FocusCurrentPage();
          });
        } else {
          dialog->HideTips();
        }
      });
  m_child = child;
  const bool placed = m_record.valid != 0;
  m_frame.MdiArea()->addSubWindow(child);
  child->ActivateFrame();
  if (!placed && !child->isMinimized()) {
    // Without a remembered placement it stands where the bar stood: the
    // bar's width and the area's height, not the area's bare title bar.
    const int width = std::max(m_bar->BarWidth(), child->UsableMinimumSize().width());
    child->SetNormalGeometry(QRect(0, 0, width, m_frame.MdiArea()->viewport()->height()));
  }
}

void ControlCenter::CloseChildFrame() {
  if (m_child) m_child->close();
}

void ControlCenter::ActivateChildFrame() {
  if (!m_child) return;
  m_child->BringIntoView();
  m_child->ActivateFrame();
}

void ControlCenter::FocusActiveChild() {
  if (QMdiSubWindow* active = m_frame.MdiArea()->activeSubWindow()) {
    m_frame.MdiArea()->setActiveSubWindow(active);
    if (QWidget* inner = active->widget()) inner->setFocus(Qt::OtherFocusReason);
  }
}

void ControlCenter::NextChildWindow() { m_frame.MdiArea()->activateNextSubWindow(); }

bool ControlCenter::UpdateCommand(std::uint32_t id, CommandState& state) {
  bool enabled = false;
  if (!m_dialog || !m_dialog->UpdateMainCommand(id, enabled)) return false;
  state.enabled = enabled;
  return true;
}

void ControlCenter::RunCommand(std::uint32_t id) {
  if (m_dialog) m_dialog->RunMainCommand(id);
}

}  // namespace taruvo
