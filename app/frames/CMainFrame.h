// The main window: the frame that holds the menu, up to sixteen toolbars,
// the status bar and every child window in its MDI area; owns the command
// router and the one-second timer, keeps its placement in FRAMES.DAT, and
// takes the main frame's notifications. There is one per process.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/frames/MainFrameHooks.h"
#include "app/frames/Notifications.h"
#include "app/router/CommandTarget.h"
#include "appcore/settings/CToolBarCustomizeData.h"
#include "appcore/settings/FramesSettings.h"
#include "appcore/workspace/WindowSession.h"

class QLabel;
class QMdiArea;
class QSessionManager;
class QTimer;
class QToolBar;

namespace taruvo {

class CommandRouter;

class CMainFrame : public QMainWindow, public NotificationReceiver, public CommandTarget {
  Q_OBJECT

 public:
  // Show commands, in their stored values.
  enum ShowCommand { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3, kShowMinNoActive = 7 };

  // Reads TOOLBARS.DAT (the toolbars themselves are built at the first show).
  CMainFrame(std::filesystem::path dataFolder, WindowSession& session, QWidget* parent = nullptr);
  ~CMainFrame() override;

  QMdiArea* MdiArea() const { return m_mdiArea; }
  QLabel* AccessIndicator() const { return m_accessIndicator; }
  CommandRouter& Router() const { return *m_router; }
  MainFrameHooks& Hooks() { return m_hooks; }
  const FramesSettings& Frames() const { return m_frames; }
  CToolBarCustomizeData& ToolBarLayout() { return m_toolBarLayout; }
  const std::vector<QToolBar*>& ToolBars() const { return m_toolBars; }

  // Shows the frame; the first call restores the placement from FRAMES.DAT
  // and builds the toolbars.
  void RestorePlacement(int showCommand);
  // Once the control center's bar is in the frame: a frame that sized
  // itself at its first show (no FRAMES.DAT) grows to hold the bar too.
  void FitFirstFrameToBar();
  // Takes the current state into the settings and writes FRAMES.DAT.
  void SaveFrameState();
  void RebuildToolBars();
  // True for a toolbar of this frame.
  bool IsMainFrameToolBar(const QWidget* widget) const;
  // The dynamic tip of a toolbar button, or nothing for the command's own text.
  std::optional<QString> GetToolTipText(std::uint32_t commandId) const;
  // What a toolbar button's tip says: the dynamic tip where there is one,
  // else the command's own string (its menu text without the mnemonic, the
  // keys and the dots), else the catalogue's name of the button.
  QString ButtonTipText(std::uint32_t commandId) const;

  // The control center (docked or as a window): commands go to it first
  // while the focus is inside it; it also hears code 50.
  void SetControlCenter(QWidget* widget, CommandTarget* target);
  // The application, last in the chain of command targets.
  void SetApplicationTarget(CommandTarget* target) { m_applicationTarget = target; }
  // The frame's own commands, which other parts of the program add to.
  CommandTable& Commands() { return m_commands; }
  // The chain as it stands now: the control center (when the focus is in
  // it), the active child's view and the child, this frame, the application.
  std::vector<CommandTarget*> CommandChain() const;

  // Sends a notification to every child frame (a snapshot; closed ones skipped).
  void SendToChildFrames(std::uint32_t code, std::uint64_t value = 0);
  // Tells every child frame that the room whose text log (or index) is at
  // the path was renamed or deleted: its mail windows close.
  void TellRoomRenamedOrDeleted(const std::filesystem::path& logPath);
  std::int64_t OnNotification(const Notification& notification) override;

  bool UpdateCommand(std::uint32_t id, CommandState& state) override { return m_commands.UpdateCommand(id, state); }
  void RunCommand(std::uint32_t id) override { m_commands.RunCommand(id); }

  // The session is ending (log-out, shut-down): true when it may end. When
  // the program may ask, a running access asks as at quitting and every
  // window that asks before quitting asks; a no keeps the session. On the
  // way out the frame is minimised.
  bool EndSession(bool mayAsk);
  // Closes with nobody to answer (a termination signal): a running access
  // is left as by "強制終了(&A)" instead of asking. True when it closed.
  bool CloseUnattended();

 signals:
  // Once a second while the frame exists (the timer accesses hang on it).
  void TimerTick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Without FRAMES.DAT: the frame's size for its toolbars; the show command
  // it then takes (maximised on a screen too narrow for them).
  int SizeFirstFrame(int showCommand);
  void AddCommands();
  void AddShortcuts();
  bool ConfirmQuitDuringAccess();
  // Asks every child window that asks before it closes; false when one said no.
  bool AskChildrenBeforeQuit();
  bool FocusInControlCenter() const;
  void CreateToolBar(const std::vector<int>& entries, int barNumber);
  QIcon ButtonIcon(int catalogueIndex) const;
  // The frame's own toolbar dialog, until the application sets another.
  void SetDefaultHooks();
  // The frame's title names the active child window: "タルボ - title"; a
  // maximised child's title Qt adds itself, as " - [title]".
  void UpdateFrameTitle();
  void WatchChildTitle(QMdiSubWindow* window);

  std::filesystem::path m_dataFolder;
  WindowSession& m_session;
  FramesSettings m_frames;
  bool m_firstShow = true;
  bool m_sizedItself = false;  // the first show chose the size (no FRAMES.DAT)
  QMdiArea* m_mdiArea = nullptr;
  QLabel* m_accessIndicator = nullptr;
  QTimer* m_timer = nullptr;
  CommandRouter* m_router = nullptr;
  CommandTable m_commands;
  MainFrameHooks m_hooks;
  CToolBarCustomizeData m_toolBarLayout;
  std::vector<QToolBar*> m_toolBars;
  QPixmap m_strip;
  QPointer<QWidget> m_controlCenter;
  CommandTarget* m_controlCenterTarget = nullptr;
  CommandTarget* m_applicationTarget = nullptr;
  QPointer<QWidget> m_lastFocus;
  QPointer<QWidget> m_lastActiveChild;  // the active child when the frame was deactivated
  bool m_saved = false;
  bool m_unattended = false;
};

}  // namespace taruvo
