// The main frame: MDI area, timer, status bar, commands, notifications,
// quitting and the end of the session.
#include "app/frames/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "store/services/LongOperation.h"
#include "store/services/SessionEnding.h"
#include "appcore/CommandIds.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/CTaruvoChildWnd.h"
#include "app/frames/DialogOwnerActivation.h"
#include "app/frames/ProgramIcon.h"
#include "app/frames/WindowArrangement.h"
#include "app/frames/WindowListMenu.h"
#include "app/router/CommandRouter.h"
#include "app/router/MainMenuBar.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/WindowPlacement.h"
#include "options/toolbar/CToolBarDialog.h"
#include "platform/services/TextMeasurer.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

CMainFrame::CMainFrame(std::filesystem::path dataFolder, WindowSession& session, QWidget* parent)
    : QMainWindow(parent), m_dataFolder(std::move(dataFolder)), m_session(session) {
  setObjectName("128");
  setWindowTitle(QStringLiteral("タルボ"));
  // Its child windows and dialogs take the frame's icon.
  setWindowIcon(ProgramIcon());
  setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
  m_mdiArea = new QMdiArea(this);
  // A dialog that closes gives the keyboard back to this frame (or the
  // dialog it came from) even where no window manager does.
  new DialogOwnerActivation(this);
  m_mdiArea->setObjectName("MDIClient");
  setCentralWidget(m_mdiArea);
  KeepWindowsInsideArea(*m_mdiArea);
  setDockOptions(dockOptions());
  connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::WatchChildTitle);

  SetDefaultHooks();
  m_router = new CommandRouter(this);
  m_router->SetChain([this] { return CommandChain(); });

  m_timer = new QTimer(this);
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, &CMainFrame::TimerTick);
  m_timer->start();

  if (!LoadToolBars(m_dataFolder, m_toolBarLayout)) m_toolBarLayout.SetDefaultLayout();
  m_strip.load(QStringLiteral(":/taruvo/toolbar.png"));

  m_accessIndicator = new QLabel(this);
  m_accessIndicator->setObjectName(QString::number(kIdAccessIndicator));
  // Wide enough for "アクセス中..." so the bar does not jump when an access starts.
  m_accessIndicator->setMinimumWidth(
      m_accessIndicator->fontMetrics().horizontalAdvance(QStringLiteral("アクセス中...")) + 8);
  statusBar()->addPermanentWidget(m_accessIndicator);

  AddCommands();
  AddShortcuts();
  BuildMainMenuBar(*menuBar(), *m_router);
  // The open windows follow the commands of ウィンドウ.
  for (QAction* menu : menuBar()->actions()) {
    if (menu->menu() != nullptr && menu->text() == QStringLiteral("ウィンドウ(&W)")) AddWindowList(*menu->menu(), *m_mdiArea);
  }
  // The session manager lets the program ask (an access running, modified
  // documents) when it grants interaction; a no keeps the session.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool mayAsk = manager.allowsInteraction();
    if (!EndSession(mayAsk)) manager.cancel();
    if (mayAsk) manager.release();
  });
  // Some sessions end without asking for the data: save once more on the way out.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (!m_saved) SaveFrameState();
    if (m_hooks.saveWorkspace) m_hooks.saveWorkspace();
  });
}

CMainFrame::~CMainFrame() {
  m_timer->stop();
  // The area and its windows go with the QWidget part, when this class's
  // part is gone: their titles and activations are no longer followed.
  QObject::disconnect(m_mdiArea, nullptr, this, nullptr);
  for (QMdiSubWindow* window : m_mdiArea->subWindowList()) QObject::disconnect(window, nullptr, this, nullptr);
}

void CMainFrame::WatchChildTitle(QMdiSubWindow* window) {
  if (window != nullptr) {
    connect(window, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateFrameTitle, Qt::UniqueConnection);
    // After the area has put a maximised child's title in place, or taken it away.
    connect(window, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateFrameTitle,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
  }
  UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle() {
  const QString base = QStringLiteral("タルボ");
  QMdiSubWindow* active = m_mdiArea->activeSubWindow();
  const QString child = active ? active->windowTitle() : QString();
  QString title = base;
  if (!child.isEmpty()) {
    // The area writes a maximised child's title into the frame's itself,
    // after whatever the frame's title was: it is put right here.
    title += active->isMaximized() ? QStringLiteral(" - [%1]").arg(child) : QStringLiteral(" - ") + child;
  }
  if (windowTitle() != title) setWindowTitle(title);
}

void CMainFrame::SetDefaultHooks() {
  m_hooks.runToolBarDialog = [this](CToolBarCustomizeData& layout) {
    CToolBarDialog dialog(layout, [this](int index) { return ButtonIcon(index); }, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

void CMainFrame::AddCommands() {
  m_commands.On(kCmdControlCenter, [this] {
    if (m_hooks.showControlCenter) m_hooks.showControlCenter();
  });
  m_commands.On(kCmdOpenReceivingRoom, [this] {
    if (m_hooks.openReceivingRoom) m_hooks.openReceivingRoom();
  });
  m_commands.On(kCmdOpenRoomById, [this] {
    bool ok = false;
    const int id = QInputDialog::getInt(this, QStringLiteral("タルボ"), QStringLiteral("メールボックスの番号:"), 1, 1,
                                        9999999, 1, &ok);
    if (ok && m_hooks.openRoomById) m_hooks.openRoomById(static_cast<std::uint32_t>(id));
  });
  m_commands.On(kCmdToolBarDialog, [this] {
    if (!m_hooks.runToolBarDialog || !m_hooks.runToolBarDialog(m_toolBarLayout)) return;
    if (!SaveToolBars(m_dataFolder, m_toolBarLayout)) {
      CurrentPrompt().Message(WideFromPath(m_dataFolder / kToolBarsFileName) + u"ファイルに書き込めません。",
                              UserPrompt::Kind::Error);
    }
    if (m_frames.toolbar <= 0 &&
        CurrentPrompt().YesNo(u"[表示]メニューでツールバーを表示しないように設定されています。"
                              u"表示するように設定を変えますか？", true)) {
      m_frames.toolbar = 1;
    }
    RebuildToolBars();
  });
  m_commands.On(
      kCmdShowToolBars,
      [this] {
        m_frames.toolbar = m_frames.toolbar > 0 ? 0 : 1;
        for (QToolBar* bar : m_toolBars) bar->setVisible(m_frames.toolbar > 0);
      },
      [this](CommandState& s) { s.checked = m_frames.toolbar > 0; });
  m_commands.On(
      kCmdShowStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); },
      [this](CommandState& s) { s.checked = !statusBar()->isHidden(); });
  m_commands.On(
      kCmdCloseAllWindows,
      [this] {
        QList<QPointer<QMdiSubWindow>> windows;
        for (QMdiSubWindow* w : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) windows.prepend(w);
        for (const QPointer<QMdiSubWindow>& w : windows) {
          if (w && !w->property("taruvoClosed").toBool()) w->close();
        }
      },
      [this](CommandState& s) { s.enabled = !m_mdiArea->subWindowList().isEmpty(); });
  const auto anyWindow = [this](CommandState& s) { s.enabled = !m_mdiArea->subWindowList().isEmpty(); };
  m_commands.On(kCmdCascadeWindows, [this] { CascadeSubWindows(*m_mdiArea); }, anyWindow);
  m_commands.On(kCmdTileWindows, [this] { TileSubWindows(*m_mdiArea); }, anyWindow);
  m_commands.On(kCmdExit, [this] { close(); });
  m_commands.On(
      kCmdNewWindow,
      [this] {
        QMdiSubWindow* active = m_mdiArea->activeSubWindow();
        (void)SendNotification(active, kNotifyNewWindow);
        if (auto* mail = dynamic_cast<CTBrowserFrame*>(active); mail && m_hooks.openNewWindow) {
          m_hooks.openNewWindow(*mail);
        }
      },
      // Only a mail window opens a further window on its mailbox.
      [this](CommandState& s) {
        s.enabled = dynamic_cast<CTBrowserFrame*>(m_mdiArea->activeSubWindow()) != nullptr && m_hooks.openNewWindow;
      });
  m_commands.OnRange(
      kCmdFirstMailbox, kCmdLastMailbox,
      [this](std::uint32_t id) {
        const int n = static_cast<int>(id - kCmdFirstMailbox) + 1;
        if (m_hooks.openNthMailbox) m_hooks.openNthMailbox(n);
      },
      [this](std::uint32_t id, CommandState& s) {
        const int n = static_cast<int>(id - kCmdFirstMailbox) + 1;
        const std::optional<QString> name = m_hooks.nthMailboxName ? m_hooks.nthMailboxName(n) : std::nullopt;
        const QString number = QStringLiteral("%1").arg(n, 2);
        if (name) {
          const std::u16string cut = std::u16string(LeftByCells(FromQString(*name), 80));
          s.text = QStringLiteral("%1.%2(&%3)").arg(number, ToQString(cut)).arg(n % 10);
          s.enabled = true;
        } else {
          s.text = QStringLiteral("%1. (&%2)").arg(number).arg(n % 10);
          s.enabled = false;
        }
      });
}

void CMainFrame::AddShortcuts() {
  struct Shortcut {
    std::uint32_t id;
    const char* keys;
  };
  static constexpr Shortcut kShortcuts[] = {
      {kCmdReserveDownload, "Ctrl+D"},
      {kCmdReserveReply, "Ctrl+U"},
      {kCmdContextHelp, "Shift+F1"},
      {kCmdDeleteArticle, "Ctrl+Del"},
      {kCmdCopy, "Ctrl+C"},
      {kCmdCopy, "Ctrl+Ins"},
      {kCmdCut, "Shift+Del"},
      {kCmdCut, "Ctrl+X"},
      {kCmdPaste, "Ctrl+V"},
      {kCmdPaste, "Shift+Ins"},
      {kCmdRedo, "Ctrl+Y"},
      {kCmdFindText, "Ctrl+F"},
      {kCmdSelectAll, "Ctrl+A"},
      {kCmdUndo, "Alt+Backspace"},
      {kCmdUndo, "Ctrl+Z"},
      {kCmdControlCenter, "Alt+C"},
      {kCmdOpenReceivingRoom, "Ctrl+Shift+I"},
      {kCmdOpenRoomById, "Ctrl+Shift+O"},
      {kCmdHelp, "F1"},
      {kCmdNextPane, "F6"},
      {kCmdPreviousPane, "Shift+F6"},
      {kCmdBrowseBack, "Alt+Left"},
      {kCmdBrowseForward, "Alt+Right"},
      {kCmdStraightToNextArticle, "Alt+Down"},
      {kCmdStraightToPreviousArticle, "Alt+Up"},
      {kCmdNextArticle, "Ctrl+Down"},
      {kCmdPreviousArticle, "Ctrl+Up"},
  };
  std::map<std::uint32_t, QList<QKeySequence>> keys;
  for (const Shortcut& s : kShortcuts) keys[s.id].append(QKeySequence(QString::fromLatin1(s.keys)));
  for (const auto& [id, sequences] : keys) {
    QAction* action = m_router->Action(id);
    action->setShortcuts(sequences);
    // Shortcuts work in every window of the program.
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
  }
}

void CMainFrame::SetControlCenter(QWidget* widget, CommandTarget* target) {
  m_controlCenter = widget;
  m_controlCenterTarget = target;
}

bool CMainFrame::FocusInControlCenter() const {
  if (!m_controlCenter || !m_controlCenter->isVisible()) return false;
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (w == m_controlCenter) return true;
  }
  return false;
}

std::vector<CommandTarget*> CMainFrame::CommandChain() const {
  // With the focus in the control center it answers first, whether it is
  // docked or lives in a child window; what it does not handle goes to the
  // frame and the application, never to a mail window that has no focus.
  if (FocusInControlCenter() && m_controlCenterTarget) {
    return {m_controlCenterTarget, const_cast<CMainFrame*>(this), m_applicationTarget};
  }
  std::vector<CommandTarget*> chain;
  if (auto* child = dynamic_cast<CTaruvoChildWnd*>(m_mdiArea->activeSubWindow())) {
    chain.push_back(child->ViewTarget());
    chain.push_back(child);
  }
  chain.push_back(const_cast<CMainFrame*>(this));
  chain.push_back(m_applicationTarget);
  return chain;
}

void CMainFrame::SendToChildFrames(std::uint32_t code, std::uint64_t value) {
  BroadcastToChildFrames(m_mdiArea, code, value);
}

void CMainFrame::TellRoomRenamedOrDeleted(const std::filesystem::path& logPath) {
  ForEachChildFrame(m_mdiArea, [&logPath](QMdiSubWindow& window) {
    if (auto* child = dynamic_cast<CTaruvoChildWnd*>(&window)) child->OnRoomRenamedOrDeleted(logPath);
  });
}

std::int64_t CMainFrame::OnNotification(const Notification& notification) {
  switch (notification.code) {
    case kNotifyCloseExcessWindows:
      if (m_hooks.closeExcessWindows) m_hooks.closeExcessWindows();
      return 0;
    case kNotifyIdentifyMainFrame:
      return kMainFrameIdentification;
    default:
      break;
  }
  const auto it = m_hooks.notificationHandlers.find(notification.code);
  if (it != m_hooks.notificationHandlers.end()) return it->second(notification);
  return 0;
}

void CMainFrame::RestorePlacement(int showCommand) {
  if (m_firstShow) {
    m_frames.buttonSize = m_toolBarLayout.ButtonSize();
    const bool framesRead = LoadFramesSettings(m_dataFolder, m_frames);
    if (framesRead) {
      if (showCommand != kShowMinimized && showCommand != kShowMinNoActive) {
        showCommand = m_frames.maximized ? kShowMaximized : kShowNormal;
      }
      WindowPlacement placement;
      placement.flags = m_frames.maximized ? WindowPlacement::kRestoreToMaximized : 0;
      placement.showCmd = showCommand == kShowMinNoActive ? WindowPlacement::kShowMinimized
                                                          : static_cast<std::uint32_t>(showCommand);
      const QRect normal(QPoint(m_frames.left, m_frames.top), QPoint(m_frames.right - 1, m_frames.bottom - 1));
      // A file without a usable rectangle keeps the size the window has.
      placement.normal = normal.isValid() ? normal : geometry();
      statusBar()->setVisible(m_frames.statusbar == 1);
      MoveWindowOnMonitor(this, placement);
    }
    m_toolBarLayout.SetButtonSize(m_frames.buttonSize.value_or(m_toolBarLayout.ButtonSize()));
    RebuildToolBars();
    m_firstShow = false;
    if (!framesRead && showCommand != kShowMinimized && showCommand != kShowMinNoActive) {
      showCommand = SizeFirstFrame(showCommand);
      m_sizedItself = true;
    }
  }
  switch (showCommand) {
    case kShowMaximized:
      showMaximized();
      break;
    case kShowMinimized:
    case kShowMinNoActive:
      showMinimized();
      break;
    default:
      if (isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
      } else {
        show();
      }
      break;
  }
}

void CMainFrame::FitFirstFrameToBar() {
  if (!m_sizedItself || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return;
  m_sizedItself = false;
  if (SizeFirstFrame(kShowNormal) == kShowMaximized) showMaximized();
}

int CMainFrame::SizeFirstFrame(int showCommand) {
  const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) return showCommand;
  const QRect area = where->availableGeometry();
  // The size Qt gives a new window (two thirds of the screen) cuts the
  // toolbars to a "»" on a small screen: the frame is as wide as its
  // toolbars' rows, and maximised where the screen is narrower than they.
  layout()->activate();
  const QSize needed = sizeHint();
  // Room for the window system's frame around the window.
  const QSize frame(16, 48);
  if (needed.width() + frame.width() > area.width()) return kShowMaximized;
  const QSize wanted(std::max(needed.width(), area.width() * 2 / 3), std::max(needed.height(), area.height() * 3 / 4));
  resize(wanted.boundedTo(area.size() - frame));
  return showCommand;
}

void CMainFrame::SaveFrameState() {
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized) {
    m_frames.iconic = 1;
    m_frames.maximized = (state & Qt::WindowMaximized) ? 1 : 0;
  } else {
    m_frames.iconic = 0;
    m_frames.maximized = (state & Qt::WindowMaximized) ? 1 : 0;
  }
  const QRect normal = (state & (Qt::WindowMinimized | Qt::WindowMaximized)) ? normalGeometry() : geometry();
  m_frames.left = normal.left();
  m_frames.top = normal.top();
  m_frames.right = normal.left() + normal.width();
  m_frames.bottom = normal.top() + normal.height();
  m_frames.statusbar = statusBar()->isHidden() ? 0 : 1;
  if (m_hooks.saveControlCenterBar) m_hooks.saveControlCenterBar(m_frames);
  if (!SaveFramesSettings(m_dataFolder, m_frames)) {
    std::fprintf(stderr, "taruvo: FRAMES.DAT could not be written\n");
  }
  m_saved = true;
}

bool CMainFrame::ConfirmQuitDuringAccess() {
  if (!m_hooks.isAccessRunning || !m_hooks.isAccessRunning()) return true;
  if (m_unattended) {
    std::fprintf(stderr, "taruvo: ending while an access runs\n");
    return true;
  }
  QMessageBox box(QMessageBox::Warning, QStringLiteral("タルボ"),
                  QStringLiteral("アクセス中です。オートパイロットが終わってから終了してください。"),
                  QMessageBox::NoButton, this);
  box.setObjectName("314");
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  ok->setObjectName("2");
  QPushButton* force = box.addButton(QStringLiteral("強制終了(&A)"), QMessageBox::DestructiveRole);
  force->setObjectName("1216");
  box.setDefaultButton(ok);
  box.exec();
  return box.clickedButton() == force;
}

bool CMainFrame::AskChildrenBeforeQuit() {
  // Every question comes before any window closes: a no leaves every
  // window as it was, the ones already asked included.
  QList<QPointer<CTaruvoChildWnd>> children;
  for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
    auto* child = qobject_cast<CTaruvoChildWnd*>(w);
    if (child && !child->property("taruvoClosed").toBool()) children.push_back(child);
  }
  // A window that asks comes to the front, and in a maximised area takes
  // the maximised state over from the active one: the arrangement is put
  // back when the quit is cancelled.
  const QPointer<QMdiSubWindow> active = m_mdiArea->activeSubWindow();
  std::vector<std::pair<QRect, Qt::WindowStates>> placements;
  for (const QPointer<CTaruvoChildWnd>& child : children) placements.emplace_back(child->geometry(), child->windowState());
  for (const QPointer<CTaruvoChildWnd>& child : children) {
    if (child && !child->AskBeforeQuit()) {
      for (const QPointer<CTaruvoChildWnd>& asked : children) {
        if (asked) asked->QuitCancelled();
      }
      if (active) m_mdiArea->setActiveSubWindow(active);
      for (std::size_t i = 0; i < placements.size(); ++i) {
        const QPointer<CTaruvoChildWnd>& window = children[static_cast<qsizetype>(i)];
        const auto& [rect, state] = placements[i];
        if (!window || (state & (Qt::WindowMaximized | Qt::WindowMinimized)) != 0) continue;
        if ((window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) == 0 && window->geometry() != rect) {
          window->setGeometry(rect);
        }
      }
      return false;
    }
  }
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A long operation holds stores and lets events run: the program ends
  // only after it (its progress dialog stops it).
  if (LongOperationScope::Active()) {
    event->ignore();
    return;
  }
  if (!ConfirmQuitDuringAccess()) {
    event->ignore();
    return;
  }
  // The open windows are what the next start reopens, recorded before any
  // document is asked about.
  if (m_hooks.saveWorkspace) m_hooks.saveWorkspace();
  if (!AskChildrenBeforeQuit()) {
    event->ignore();
    return;
  }
  m_session.closing = true;
  m_mdiArea->closeAllSubWindows();
  const QList<QMdiSubWindow*> left = m_mdiArea->subWindowList();
  const bool allClosed = std::all_of(left.cbegin(), left.cend(), [](const QMdiSubWindow* w) {
    return w->property("taruvoClosed").toBool() || w->isHidden();
  });
  if (!allClosed) {
    m_session.closing = false;
    event->ignore();
    return;
  }
  SaveFrameState();
  m_timer->stop();
  QMainWindow::closeEvent(event);
  m_session.closing = false;
  // The main frame is the program: once it has closed, the program ends,
  // whatever windows of its own still show (the status window left open by
  // an access with errors, a header viewer), or a termination signal would
  // leave it running with nobody to close them.
  if (event->isAccepted()) QCoreApplication::quit();
}

bool CMainFrame::CloseUnattended() {
  m_unattended = true;
  const bool closed = close();
  m_unattended = false;
  return closed;
}

bool CMainFrame::EndSession(bool mayAsk) {
  if (mayAsk && !ConfirmQuitDuringAccess()) return false;
  m_session.endingSession = true;
  SetSessionEnding(true);
  if (mayAsk && !AskChildrenBeforeQuit()) {
    SetSessionEnding(false);
    m_session.endingSession = false;
    return false;
  }
  if (m_hooks.saveWorkspace) m_hooks.saveWorkspace();
  SendToChildFrames(kNotifyWindowsEnding);
  SaveFrameState();
  SetSessionEnding(false);
  m_session.endingSession = false;
  RestorePlacement(kShowMinimized);
  return true;
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    // Back into the control center when the focus was there, unless another
    // child window became active meanwhile: the window system activates the
    // frame only after a command run from a closing dialog has opened its
    // window, which then keeps the keyboard it was given.
    const bool sameChild = m_lastActiveChild == m_mdiArea->activeSubWindow();
    if (m_lastFocus && m_controlCenter && sameChild) {
      for (QWidget* w = m_lastFocus; w; w = w->parentWidget()) {
        if (w == m_controlCenter) {
          m_lastFocus->setFocus();
          break;
        }
      }
    }
  } else {
    m_lastFocus = QApplication::focusWidget();
    m_lastActiveChild = m_mdiArea->activeSubWindow();
    SendToChildFrames(kNotifyHideTips);
    if (m_controlCenter) (void)SendNotification(m_controlCenter, kNotifyHideTips);
  }
}

}  // namespace taruvo
