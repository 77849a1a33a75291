// The compose window.
#include "app/frames/CMesEditFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/frames/ComposeSettings.h"
#include "appcore/workspace/CWSData.h"
#include "compose/document/AutoSaveCopy.h"
#include "editor/EditCommandCodes.h"
#include "editor/ui/CMesEditView.h"
#include "foundation/settings/AppSettings.h"

namespace taruvo {
namespace {

// The editor view's own menu commands, offered through the command chain.
class ComposeViewCommands final : public CommandTarget {
 public:
  // Keeps a reference, so the view must outlive this object.
  explicit ComposeViewCommands(CLurEditView& view) : m_view(view) {}
  // False means the id is not one of the view's. A known command that cannot run now still returns
  // true, with enabled set to false.
  bool UpdateCommand(std::uint32_t id, CommandState& state) override {
    if (!Known(id)) return false;
    state.enabled = m_view.IsMenuCommandEnabled(static_cast<int>(id));
    return true;
  }
  void RunCommand(std::uint32_t id) override { m_view.RunMenuCommand(static_cast<int>(id)); }

 private:
  static bool Known(std::uint32_t id) {
    using namespace editmenu;
    for (int known : {kUndo, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll, kPasteQuoted, kPasteFile, kFormat,
                      kFormMode, kCopyLink, kOpenLink, kMailTo, kRidoZed}) {
      if (static_cast<std::uint32_t>(known) == id) return true;
    }
    return false;
  }
  CLurEditView& m_view;
};

struct ComposeButton {
  std::uint32_t id;
  const char16_t* text;
};
// The order matters: BuildToolBar keeps the sixth entry (index 5, kButtonInfo) as the button that
// ShowAttachButton later changes.
constexpr ComposeButton kComposeButtons[] = {
    {CMesEditFrame::kButtonReserve, u"予約"},        {CMesEditFrame::kButtonCancelReservation, u"予約取消"},
    {CMesEditFrame::kButtonCancelEdit, u"編集取消"}, {CMesEditFrame::kButtonFormat, u"整形"},
    {CMesEditFrame::kButtonFormMode, u"自動整形"},   {CMesEditFrame::kButtonInfo, u"予約情報"},
    {CMesEditFrame::kButtonOrigin, u"予約元"},
};

}  // namespace

// An id without a case comes back unchanged, so a command id may be passed in as well as a button
// id.
std::uint32_t CMesEditFrame::TranslateButton(std::uint32_t id) {
  switch (id) {
    case kButtonReserve: return kCmdReserve;
    case kButtonCancelReservation: return kCmdCancelReservation;
    case kButtonCancelEdit: return kCmdCancelEdit;
    case kButtonInfo: return kCmdReservationInfo;
    case kButtonFormat: return kCmdFormat;
    case kButtonFormMode: return kCmdFormMode;
    case kButtonOrigin: return kCmdShowOrigin;
    case kButtonAttach: return kCmdAttachFiles;
    default: return id;
  }
}

CMesEditFrame::CMesEditFrame(AppSettings& settings, const EditorSettings& editorSettings,
                             const CTediKeyCustomizeList* keyMap, const ComposeServices& services,
                             WindowSession& session, QWidget* parent)
    : CTaruvoChildWnd(nullptr, session, parent), m_settings(settings) {
  setObjectName(QStringLiteral("10030"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_toolBar = new QToolBar(body);
  m_toolBar->setObjectName(QString::number(kToolBarId));
  m_view = new CMesEditView(editorSettings, keyMap, body);
  m_view->setObjectName(QStringLiteral("view"));
  // Each compose window starts in the form mode the last one closed with.
  m_view->Editor().SetFormMode(m_settings.MesEditFormMode != 0);
  auto* status = new QStatusBar(body);
  status->setObjectName(QString::number(kStatusBarId));
  status->setSizeGripEnabled(false);
  // Sample texts that serve only to measure the panes: each of the last three gets the width of
  // its sample plus 8 pixels, so it does not jump as the numbers change. The first pane has no
  // sample because it stretches over the remaining room.
  const QString paneTexts[] = {QString(), QStringLiteral("0000行"), QStringLiteral("000列"),
                               QStringLiteral("全0000行")};
  for (int i = 0; i < 4; ++i) {
    m_panes[i] = new QLabel(status);
    if (i == 0) {
      status->addWidget(m_panes[i], 1);
    } else {
      m_panes[i]->setMinimumWidth(m_panes[i]->fontMetrics().horizontalAdvance(paneTexts[i]) + 8);
      status->addPermanentWidget(m_panes[i]);
    }
  }
  m_statusBar = status;
  layout->addWidget(m_toolBar);
  layout->addWidget(m_view, 1);
  layout->addWidget(status);
  setWidget(body);
  setWindowTitle(QString::fromStdU16String(std::u16string(CMesEditDoc::kTitle)));

  m_viewTarget = std::make_unique<ComposeViewCommands>(*m_view);
  // The document works on the view's editor. The view is a child widget, which Qt deletes after
  // this class's members, so it is still there when the document and the view target are
  // destroyed.
  m_doc = std::make_unique<CMesEditDoc>(m_view->Editor(), services);
  BuildToolBar();
  AddDocumentCommands();
  m_view->Host().onPostCommand = [this](int id) { RunCommand(static_cast<std::uint32_t>(id)); };
  connect(m_view, &CLurEditView::statusChanged, this, &CMesEditFrame::UpdateStatus);
  // Connected after the document exists, since the handler uses it; from here on a change of the
  // text marks the draft as modified.
  connect(m_view, &CLurEditView::textChanged, this, [this] { m_doc->SetModified(true); });
  ApplySettings();
  m_autoSave = new QTimer(this);
  m_autoSave->setObjectName(QString::number(kAutoSaveTimerId));
  connect(m_autoSave, &QTimer::timeout, this, [this] { m_doc->AutoSave(); });
  StartAutoSaveTimer();
  // Fills the panes once by hand, as they stay empty until the view's first statusChanged.
  UpdateStatus();
}

// Also covers a frame destroyed without a close event. The view still exists here, so its form
// mode can be read.
CMesEditFrame::~CMesEditFrame() {
  m_autoSave->stop();
  KeepFormMode();
}

void CMesEditFrame::KeepFormMode() { m_settings.MesEditFormMode = m_view->Editor().FormMode() ? 1 : 0; }

void CMesEditFrame::BuildToolBar() {
  int index = 0;
  for (const ComposeButton& button : kComposeButtons) {
    QAction* action = m_toolBar->addAction(QString::fromStdU16String(button.text));
    action->setObjectName(QString::number(button.id));
    const std::uint32_t id = button.id;
    // The id is read from the action's object name at each click, not fixed when the button is
    // made. ShowAttachButton relies on this: it renames the action, and the same connection then
    // sends another command.
    connect(action, &QAction::triggered, this, [this, action, id] {
      (void)id;
      RunCommand(TranslateButton(action->objectName().toUInt()));
    });
    if (index++ == 5) m_sixthButton = action;
  }
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Needs BuildToolBar to have run. From now on a click translates kButtonAttach to kCmdAttachFiles
// instead of asking for the reservation info.
void CMesEditFrame::ShowAttachButton() {
  m_sixthButton->setObjectName(QString::number(kButtonAttach));
  m_sixthButton->setText(QStringLiteral("添付ファイル"));
}

void CMesEditFrame::AddDocumentCommands() {
  // The document's handler returns whether the window is to close afterwards; RunClosing acts on
  // that answer.
  m_commands.On(kCmdReserve, [this] { RunClosing(m_doc->OnReserve()); });
  m_commands.On(kCmdCancelReservation, [this] { RunClosing(m_doc->OnCancelReservation()); });
  m_commands.On(kCmdCancelEdit, [this] { RunClosing(m_doc->OnCancelEdit()); },
                [this](CommandState& state) { state.enabled = m_doc->CanCancelEdit(); });
  m_commands.On(kCmdAttachFiles, [this] { m_doc->OnAttachFiles(); },
                [this](CommandState& state) { state.enabled = m_doc->CanAttachFiles(); });
  m_commands.On(kCmdShowOrigin, [this] { m_doc->OnShowOrigin(); },
                [this](CommandState& state) { state.enabled = m_doc->CanShowOrigin(); });
  m_commands.On(kCmdReservationInfo, [this] { m_doc->OnEditReservationInfo(); },
                [this](CommandState& state) { state.enabled = m_doc->Item() != nullptr; });
  m_commands.On(kCmdFormat, [this] { m_view->RunMenuCommand(editmenu::kFormat); });
  m_commands.On(kCmdFormMode, [this] { m_view->RunMenuCommand(editmenu::kFormMode); });
  m_commands.On(editmenu::kEditorSettings, [this] {
    if (onEditorSettings) onEditorSettings();
  });
}

// close() still passes through closeEvent, which can refuse when the document's SaveModified
// returns false.
void CMesEditFrame::RunClosing(bool closes) {
  if (closes) close();
}

void CMesEditFrame::ApplySettings() {
  m_view->ApplySettings(MakeEditViewSettings(m_settings));
  m_statusBar->setVisible(m_settings.MesEditShowStatusBar != 0);
}

// The clamped period is in seconds and QTimer takes milliseconds: 60 becomes 60000. Starting a
// running timer restarts it, so the wait begins anew after a settings change.
void CMesEditFrame::StartAutoSaveTimer() {
  m_autoSave->start(ClampAutoSavePeriod(m_settings.MesEditAutoBackupDuration) * 1000);
}

void CMesEditFrame::UpdateStatus() {
  m_panes[0]->setText(m_view->CheckStatus());
  m_panes[1]->setText(m_view->LineStatus());
  m_panes[2]->setText(m_view->ColumnStatus());
  m_panes[3]->setText(m_view->TotalStatus());
}

std::int64_t CMesEditFrame::OnNotification(const Notification& notification) {
  switch (notification.code) {
    case kNotifyRestartAutoSave:
      ApplySettings();
      StartAutoSaveTimer();
      return 1;
    case kNotifyDisplaySettings:
      // The line-breaking characters changed: the lines are drawn anew. The
      // code is not the compose window's own, so its answer is 0.
      m_view->viewport()->update();
      return 0;
    case kNotifySaveDraft:
      m_doc->SaveDraft();
      return 1;
    default:
      return CTaruvoChildWnd::OnNotification(notification);
  }
}

// Asks ahead of the real close and keeps a yes in m_quitAnswered, so that closeEvent does not put
// the same question twice. With a no the flag stays false and a later close asks again.
bool CMesEditFrame::AskBeforeQuit() {
  if (m_doc->Item() == nullptr || m_noQuestions) return true;
  // The question is about this window: it comes to the front first.
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  m_quitAnswered = m_doc->AskToClose();
  return m_quitAnswered;
}

// Three ways through: a question already answered by AskBeforeQuit is carried out, an open item
// asks through SaveModified, and a window with no item or with questions turned off just closes.
void CMesEditFrame::closeEvent(QCloseEvent* event) {
  if (m_quitAnswered) {
    m_quitAnswered = false;
    m_doc->CloseAsAnswered();
  } else if (m_doc->Item() != nullptr && !m_noQuestions) {
    // The question is about this window: it comes to the front first.
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    if (!m_doc->SaveModified()) {
      // A refused close returns before the lines below, so auto-saving goes on in the window that
      // stays open.
      event->ignore();
      return;
    }
  }
  m_autoSave->stop();
  KeepFormMode();
  CTaruvoChildWnd::closeEvent(event);
}

void CMesEditFrame::CloseWithoutAsking() {
  m_noQuestions = true;
  m_doc->SetModified(false);
  // If the close was refused, questions are turned on again, or a later close by the user would
  // pass without asking.
  if (!close()) m_noQuestions = false;
}

Outcome CMesEditFrame::KeepForNextRun() {
  // The draft is kept first and the window closed only on success; on failure the window stays
  // open with its text and the caller gets the failed outcome.
  if (Outcome kept = m_doc->KeepForNextRun(); !kept) return kept;
  CloseWithoutAsking();
  return {};
}

void CMesEditFrame::ShowFirstTime() {
  // Made active again, the window tells the control center its draft, as a
  // mail window tells its mailbox (when the center follows the windows).
  if (QMdiArea* area = mdiArea()) {
    // Connected before ActivateFrame, so an activation it brings about is heard too. The signal
    // comes for every child window, and with null when none is active, hence the comparison.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
      if (window == this) m_doc->NotifySelectItem();
    });
  }
  ActivateFrame();
  // A draft resumed at the start opens before the main frame shows: its
  // size waits for the area's.
  PlaceOnceAreaShown([this] { PlaceFirstTime(); });
}

QSize CMesEditFrame::UsableMinimumSize() const {
  // The whole button row, and a few lines of text between the bars.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const QSize bar = m_toolBar ? m_toolBar->sizeHint() : QSize();
  // isHidden rather than !isVisible: a status bar in a frame not yet shown is not visible, but its
  // height must count.
  const int status = m_statusBar && !m_statusBar->isHidden() ? m_statusBar->sizeHint().height() : 0;
  const int text = 4 * fontMetrics().height();
  // With a button row of 400 by 24, border 4, title 20, text 60 and status 20, this gives 408 by
  // 132, raised to the base class's minimum where that is larger.
  return QSize(bar.width() + 2 * border, title + 2 * border + bar.height() + text + status)
      .expandedTo(CTaruvoChildWnd::UsableMinimumSize());
}

void CMesEditFrame::PlaceFirstTime() {
  const ComposePlacement& placement = m_settings.MesEditSizeInfo;
  // The first stored number must be 1, the mark RememberPlacement writes; anything else is treated
  // as no placement at all.
  if (m_settings.MesEditSize == 0 || !placement.valid || placement.numbers[0] != 1) {
    // The area's own cascade size is too small for the editor's button row.
    // A window opened maximised takes this size when it is restored.
    OpenAtUsableSize();
    m_shown = true;
    return;
  }
  ClientRect rect{placement.numbers[1], placement.numbers[2], placement.numbers[3], placement.numbers[4]};
  if (QMdiArea* area = mdiArea()) {
    const QRect reachable = ReachableArea(area->viewport());
    const QScreen* screen = area->screen() ? area->screen() : QApplication::primaryScreen();
    const QSize full = screen ? screen->size() : QSize(640, 480);
    const QSize least = UsableSizeInArea();
    // QRect's right() and bottom() name the last pixel inside, while ClientRect's edges lie one
    // past it, hence the + 1: an area 800 wide from 0 has right() 799 and passes 800.
    rect = KeepRectReachable(rect, {reachable.left(), reachable.top(), reachable.right() + 1, reachable.bottom() + 1},
                             least.width(), least.height(), full.width(), full.height());
  }
  // The remembered rectangle is the normal one also of a window opened
  // maximised.
  SetNormalGeometry(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
  // Set last, so that RememberPlacement ignores the moves and resizes made while the window is
  // being placed.
  m_shown = true;
}

// Stores only a normal, visible state after the first placement; a maximised or minimised geometry
// would otherwise overwrite the rectangle to restore.
void CMesEditFrame::RememberPlacement() {
  if (!m_shown || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) return;
  // A size at which the editor cannot be used is not remembered.
  if (NormalGeometry() != geometry()) return;
  const QRect r = geometry();
  // Right and bottom are computed from the size because QRect::right() is one less: a window at
  // 10, 20 of 300 by 200 is stored as 1, 10, 20, 310, 220.
  m_settings.MesEditSizeInfo.numbers = {1, r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  m_settings.MesEditSizeInfo.valid = true;
}

void CMesEditFrame::moveEvent(QMoveEvent* event) {
  CTaruvoChildWnd::moveEvent(event);
  RememberPlacement();
}

void CMesEditFrame::resizeEvent(QResizeEvent* event) {
  CTaruvoChildWnd::resizeEvent(event);
  RememberPlacement();
}

}  // namespace taruvo
