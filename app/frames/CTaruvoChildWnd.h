// The base of every child window in the main frame's MDI area (mail,
// compose and nested-mail windows, the control center as a window): the
// first-show placement from the window's record, the record's open flag and
// placement kept up to date, the workspace order, notifications and commands.
#pragma once

#include <QMdiSubWindow>
#include <QRect>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/frames/Notifications.h"
#include "app/router/CommandTarget.h"
#include "appcore/workspace/CWSData.h"
#include "appcore/workspace/WindowSession.h"

namespace taruvo {

class CTaruvoChildWnd : public QMdiSubWindow, public NotificationReceiver, public CommandTarget {
  Q_OBJECT

 public:
  // `record` (owned by the window's owner, may be null) and `session` outlive
  // the window.
  CTaruvoChildWnd(CWSData* record, WindowSession& session, QWidget* parent = nullptr);
  ~CTaruvoChildWnd() override;

  CWSData* Record() const { return m_record; }
  // First show: placement from the record, then shows the window; later
  // calls only show and activate it. `showMinimizedInactive` is used for
  // windows restored minimised at start-up.
  void ActivateFrame();
  // Maximises the window inside the MDI area.
  void MaximizeInClient();
  // Restores a minimised window and moves it so that its top-left corner
  // lies in the reachable part of the area.
  void BringIntoView();
  // A window opened without a remembered placement: at least its size hint
  // and three quarters of the area (never more than the area), lying wholly
  // inside it, so that its controls are usable whatever the area's size.
  void OpenAtUsableSize();
  // The smallest size at which the window's controls can still be used.
  // A window opened without a placement and the window menu's
  // arrangements keep to it (bounded by the area); a size the person gives
  // the window is kept however small.
  virtual QSize UsableMinimumSize() const;
  // UsableMinimumSize, never larger than the area the window lies in.
  QSize UsableSizeInArea() const;
  // The rectangle OpenAtUsableSize gives (empty without an area).
  QRect UsableRectInArea() const;
  // The normal rectangle of a window that opens (kept to its usable size,
  // inside the area, and moved on by cascade steps off the place of any
  // other window): applied at once, or, while the window is maximised or
  // minimised, when it is restored.
  void SetNormalGeometry(const QRect& rect);
  // The normal rectangle restored and recorded (empty before the first).
  QRect NormalGeometry() const { return m_normal; }

  // The area in which a window's corner must lie: the MDI area with five
  // caption heights kept free on the right and at the bottom.
  static QRect ReachableArea(const QWidget* area);

  // The view's commands come before the frame's own; null when there is none.
  virtual CommandTarget* ViewTarget() { return nullptr; }
  // After the first show (a mail window restores its pane sizes here).
  virtual void RestorePaneLayout() {}
  // The program is about to quit: a window that asks before it closes asks
  // now, and true when it may close. Every window is asked before any
  // closes; when one says no, every window is told (QuitCancelled) and
  // stays as it was.
  virtual bool AskBeforeQuit() { return true; }
  virtual void QuitCancelled() {}

  std::int64_t OnNotification(const Notification& notification) override;
  // The room whose text log (or index) is at the path was renamed or
  // deleted; a window showing it closes. Others ignore it.
  virtual void OnRoomRenamedOrDeleted(const std::filesystem::path& logPath) { (void)logPath; }
  bool UpdateCommand(std::uint32_t id, CommandState& state) override { return m_commands.UpdateCommand(id, state); }
  void RunCommand(std::uint32_t id) override { m_commands.RunCommand(id); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

  CommandTable m_commands;

  // Runs `place` at once when the MDI area shows, else once it is first
  // shown: a window opened while the program starts (a draft resumed from
  // the last run) comes before the main frame, and an area not laid out yet
  // has no size to place it by.
  void PlaceOnceAreaShown(std::function<void()> place);

  // The first-show placement still waits for the area, or a new window's
  // place does: the size the window has now is not its own yet.
  bool PlacementPending() const { return m_firstActivation || m_placing || m_awaitingPlace; }
  // After the remembered placement has gone on.
  virtual void PlacementApplied() {}

  // Takes over a record no window shows any more, as its first show would:
  // open, pointing at this window, and given this window's placement.
  void AdoptRecord(CWSData* record);

 private:
  void FirstShowPlacement();
  // The remembered placement, its corner kept in the reachable part of the area.
  void ApplyPendingPlacement();
  QRect ReachableRect(const QRect& remembered) const;
  // Fitted wholly into the area when larger than it, else as it is.
  QRect FitIfOversized(const QRect& rect) const;
  bool IsUsableSize(const QSize& size) const;
  // The top-left corners of the area's other windows (of a maximised one,
  // its normal place), where a window that opens does not go.
  std::vector<QPoint> OtherWindowsCorners() const;
  // The rectangle inside the area, off the other windows' corners.
  QRect FreePlaceInArea(const QRect& rect) const;
  // Back from maximised or minimised: the waiting normal rectangle, or a
  // usable one when the area restored a size the window cannot be used at.
  void RestoreUsableNormal();
  void RecordPlacement();
  void OnActivated(QMdiSubWindow* window);
  void Detach();

  CWSData* m_record;
  WindowSession& m_session;
  bool m_firstActivation = true;
  bool m_restoreMaximized = false;  // minimised from the maximised state
  bool m_placing = false;           // the first placement waits for the area
  bool m_awaitingPlace = false;     // a placement waits for the area to show
  QRect m_normal;                   // the restored geometry in the area
  bool m_normalWaits = false;       // m_normal goes on when the window is restored
  // The first-show placement, applied once the window is shown.
  std::optional<QRect> m_pendingGeometry;
  std::optional<Qt::WindowStates> m_pendingState;
};

}  // namespace taruvo
