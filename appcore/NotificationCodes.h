// The codes of the program's one internal notification between windows (and
// from worker threads to the windows). The code is the first parameter, the
// second a number. What needs a record travels between our windows as a
// typed call on the receiving window instead, so nothing here carries one.
#pragma once

#include <cstdint>

namespace taruvo {

// The name the notification is known by; kept so that logs and tests can
// name it.
inline constexpr char kInternalNotificationName[] = "TARUVOWINTERNALNOTIFICATION";

enum NotificationCode : std::uint32_t {
  kNotifyWindowsEnding = 5,          // broadcast when the session ends or everything is saved
  kNotifyDeferredAccess = 8,         // idle, main frame: the access asked for on the command line
  kNotifyBrowseModeChanged = 17,     // idle, child frames
  kNotifyCloseExcessWindows = 20,    // idle, main frame
  kNotifyIdentifyMainFrame = 22,     // main frame answers kMainFrameIdentification
  kNotifyAddressBookChanged = 26,    // idle, child frames
  kNotifyTitleViewUpdate = 30,       // title document to its views, as TitleDocView::OnStoreChanged
  kNotifyControlCenter = 33,         // control-center dialog: refresh its pages
  kNotifyNewWindow = 34,             // sent to the active child frame
  kNotifyAccessDialogRefresh = 35,   // posted to the Access dialog
  kNotifyStartDialogAccess = 36,     // sent to the main frame; answers 1
  kNotifyRestartAutoSave = 37,       // broadcast, compose windows
  kNotifyDisplaySettings = 38,       // broadcast, mail windows
  kNotifyIdentifyPane = 39,          // each pane answers kPaneIdentification
  kNotifyMarksCleared = 44,          // broadcast
  kNotifyRoomStoreChanged = 46,      // broadcast
  kNotifySaveDraft = 47,             // broadcast, compose windows
  kNotifyHideTips = 50,              // broadcast when the main frame is deactivated
  kNotifyAccessEnded = 51,           // idle, child frames
  kNotifyStatusReset = 200,
  kNotifyStatusError = 210,
  kNotifyStatusProgress = 215,
  kNotifyStatusCancelled = 220,
  kNotifyStatusDialUp = 230,
  kNotifyStatusDialUpText = 240,
  kNotifyStatusAccessEnd = 250,
  kNotifyClearNewMarks = 270,        // posted to the main frame; the time as of which new marks clear
  kNotifyRetitleRoom = 300,          // idle, child frames; room id, 0 = every room
  kNotifyHangUpQuestion = 500,
  kNotifyHangUpAnswer = 501,
  kNotifyMailtoRequest = 600,        // another instance's mailto: request
  kNotifyAccessRequest = 700,        // another instance's access request
  kNotifyAddressDialog1 = 800,
  kNotifyAddressDialog2 = 801,
  kNotifyAddressDialog3 = 802,
  kNotifyLowerPaneFont = 900,        // sent; answers 1 to 4
};

// Fixed answers of codes 22 and 39, chosen once ("TRVM", "TRVP").
inline constexpr std::int64_t kMainFrameIdentification = 0x5452564D;
inline constexpr std::int64_t kPaneIdentification = 0x54525650;

// One notification as a receiver sees it.
struct Notification {
  std::uint32_t code = 0;
  std::uint64_t value = 0;
};

}  // namespace taruvo
