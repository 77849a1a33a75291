// What the main frame needs from parts of the program that are built
// elsewhere (the access, the control center, the mailbox tree, the toolbar
// dialog, the workspace list). Each is a plain function the application
// sets when it builds the frame (InstallFrameHooks); the frame runs its own
// toolbar dialog until another is set. A command whose hook is unset does
// nothing, and the new-window command stays greyed while its hook is unset
// or no mail window is active.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "appcore/NotificationCodes.h"

namespace taruvo {

class CTBrowserFrame;
class CToolBarCustomizeData;
struct FramesSettings;

struct MainFrameHooks {
  // Whether an access runs now (quitting then needs "強制終了(&A)").
  std::function<bool()> isAccessRunning;
  // Writes WORKSPAC.DAT.
  std::function<void()> saveWorkspace;
  // Closes the mail windows beyond the open-window limit (code 20).
  std::function<void()> closeExcessWindows;
  // The name of the n-th mailbox (1 to 10) in display order, or nothing.
  std::function<std::optional<QString>(int n)> nthMailboxName;
  // Opens (or activates) the window of the n-th mailbox.
  std::function<void(int n)> openNthMailbox;
  // Opens (or activates) the receiving room's window, or a room's by id.
  std::function<void()> openReceivingRoom;
  std::function<void(std::uint32_t id)> openRoomById;
  // The control center shows itself where it lives (kCmdControlCenter).
  std::function<void()> showControlCenter;
  // Puts the control center's bar state into FRAMES.DAT's values before they are written.
  std::function<void(FramesSettings&)> saveControlCenterBar;
  // The toolbar dialog on the layout; true for OK (the frame's own
  // CToolBarDialog when none is set).
  std::function<bool(CToolBarCustomizeData&)> runToolBarDialog;
  // Opens a further window on the document of the active mail window
  // (after code 34 has written its selection into the store).
  std::function<void(CTBrowserFrame& active)> openNewWindow;
  // "face size" of the mail window's lower-pane font 1-4, for button tips.
  std::function<std::optional<QString>(int font)> lowerPaneFontTip;
  // Handlers of the main frame's other codes (8, 36, 270, 600, 700): each
  // answers the notification; a code without one answers 0.
  std::map<std::uint32_t, std::function<std::int64_t(const Notification&)>> notificationHandlers;
};

}  // namespace taruvo
