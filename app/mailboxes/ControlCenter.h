// The control center in the program: the dialog made once with the main
// frame, its left bar (a dock area of the frame without a title), and its
// child window, opened and closed as the dialog moves between them. It
// answers the main frame's command chain for the dialog, and the
// application's commands that show the control center at a page or close it.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "app/frames/Notifications.h"
#include "app/router/CommandTarget.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/CTCCDialogBar.h"
#include "ui/controlcenter/ControlCenterHost.h"

#include <QDockWidget>

class QDockWidget;

namespace taruvo {

class CMainFrame;
class CTCCDialogBar;
class CTCCFrame;
class CTCCWSData;
struct FramesSettings;
struct WindowSession;

// The dialog as the program's windows reach it with notifications: code 33
// refreshes its properties page and routed commands, code 50 hides its
// pages' tips. What changed reaches the pages as a typed record through
// Notify and PostNotify.
class ControlCenterDialog final : public CTCCDialog, public NotificationReceiver {
 public:
  using CTCCDialog::CTCCDialog;
  std::int64_t OnNotification(const Notification& notification) override;
};

class ControlCenter final : public ControlCenterHost, public CommandTarget {
 public:
  // Makes the bar and the dialog in the frame; `record` (TCCWSD) and
  // `session` outlive this object.
  ControlCenter(CMainFrame& frame, AppSettings& settings, WindowSession& session, CTCCWSData& record,
                CTCCDialog::PageFactory pages = {});
  ~ControlCenter() override;
  ControlCenter(const ControlCenter&) = delete;
  ControlCenter& operator=(const ControlCenter&) = delete;

  CTCCDialog& Dialog() const { return *m_dialog; }
  CTCCDialogBar* Bar() const { return m_bar; }
  QDockWidget* Dock() const { return m_dock; }
  CTCCFrame* ChildFrame() const;

  // The bar as FRAMES.DAT left it (or as its defaults say without the
  // file): width, shown or not, docked or not.
  void RestoreBarState(const FramesSettings& frames);
  void SaveBarState(FramesSettings& frames) const;
  // Shows the control center at page 0 to 2.
  void ShowPage(int index);
  // Adds 32978, 32979, 32981, 32800 and 33018 to the table.
  void AddApplicationCommands(CommandTable& commands);

  // ControlCenterHost.
  bool BarVisible() const override;
  void ShowBar(bool show) override;
  void PlaceInBar() override;
  bool InChildFrame() const override;
  void OpenChildFrame() override;
  void CloseChildFrame() override;
  void ActivateChildFrame() override;
  void FocusActiveChild() override;
  void NextChildWindow() override;

  // CommandTarget: the dialog's routing of main commands.
  bool UpdateCommand(std::uint32_t id, CommandState& state) override;
  void RunCommand(std::uint32_t id) override;

 private:
  CMainFrame& m_frame;
  WindowSession& m_session;
  CTCCWSData& m_record;
  QPointer<QDockWidget> m_dock;
  QPointer<CTCCDialogBar> m_bar;
  QPointer<ControlCenterDialog> m_dialog;
  QPointer<CTCCFrame> m_child;
};

}  // namespace taruvo
