// The codes of the program's one internal notification between windows (and
// from worker threads to the windows), with what travels beside them. The
// code is the first parameter; the second is a number, and a record goes as
// a payload object whose lifetime the delivery manages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace taruvo {

// The name the notification is known by; kept so that logs and tests can
// name it.
inline constexpr char kInternalNotificationName[] = "TARUVOWINTERNALNOTIFICATION";

enum NotificationCode : std::uint32_t {
  kNotifyRoomRenamedOrDeleted = 3,   // broadcast; the room's log file path
  kNotifyWindowsEnding = 5,          // broadcast when the session ends or everything is saved
  kNotifyDeferredAccess = 8,         // idle, main frame: the access asked for on the command line
  kNotifyBrowseModeChanged = 17,     // idle, child frames
  kNotifyCloseExcessWindows = 20,    // idle, main frame
  kNotifyIdentifyMainFrame = 22,     // main frame answers kMainFrameIdentification
  kNotifyAddressBookChanged = 26,    // idle, child frames
  kNotifyTitleViewUpdate = 30,       // title document to its views
  kNotifyControlCenter = 33,         // control-center dialog; payload owned by the delivery
  kNotifyNewWindow = 34,             // sent to the active child frame
  kNotifyAccessDialogRefresh = 35,   // posted to the Access dialog
  kNotifyStartDialogAccess = 36,     // sent to the main frame; answers 1
  kNotifyRestartAutoSave = 37,       // broadcast, compose windows
  kNotifyDisplaySettings = 38,       // broadcast, mail windows
  kNotifyIdentifyPane = 39,          // each pane answers kPaneIdentification
  kNotifyAttachmentRequest = 43,     // sent; payload borrowed during the call
  kNotifyMarksCleared = 44,          // broadcast
  kNotifyOneKeyBrowse = 45,          // sent to the active child frame
  kNotifyRoomStoreChanged = 46,      // broadcast
  kNotifySaveDraft = 47,             // broadcast, compose windows
  kNotifyTextPaneMenu = 48,          // sent; payload borrowed during the call
  kNotifyHideTips = 50,              // broadcast when the main frame is deactivated
  kNotifyAccessEnded = 51,           // idle, child frames
  kNotifyStatusReset = 200,
  kNotifyStatusError = 210,
  kNotifyStatusProgress = 215,
  kNotifyStatusCancelled = 220,
  kNotifyStatusDialUp = 230,
  kNotifyStatusDialUpText = 240,
  kNotifyStatusAccessEnd = 250,
  kNotifyClearNewMarks = 270,        // posted to the main frame; payload ClearNewRecord
  kNotifyRetitleRoom = 300,          // idle, child frames; room id, 0 = every room
  kNotifyHangUpQuestion = 500,
  kNotifyHangUpAnswer = 501,
  kNotifyMailtoRequest = 600,        // posted to the main frame; payload MailtoRequest
  kNotifyAccessRequest = 700,        // posted to the main frame; payload from the instance registry
  kNotifyAddressDialog1 = 800,
  kNotifyAddressDialog2 = 801,
  kNotifyAddressDialog3 = 802,
  kNotifyLowerPaneFont = 900,        // sent; answers 1 to 4
};

// Fixed answers of codes 22 and 39, chosen once ("TRVM", "TRVP").
inline constexpr std::int64_t kMainFrameIdentification = 0x5452564D;
inline constexpr std::int64_t kPaneIdentification = 0x54525650;

// Base of every record that travels with a notification. A posted payload
// belongs to the delivery: it is destroyed after the receiver returns, and
// also when the receiver no longer exists, so no receiver frees anything.
struct NotificationPayload {
  virtual ~NotificationPayload() = default;
};

// Code 3: the text log (or index) path of the room renamed or deleted.
struct RoomLogPathRecord : NotificationPayload {
  std::filesystem::path path;
};

// Code 270: the time as of which the new marks are cleared.
struct ClearNewRecord : NotificationPayload {
  std::int64_t clearTime = 0;
};

// Code 43: write attached file `index` of the shown mail to `path`.
struct AttachmentRequestRecord : NotificationPayload {
  std::uint32_t index = 0;
  std::filesystem::path path;
  std::uint32_t convert = 0;
};

// One notification as a receiver sees it. `payload` is borrowed for the call.
struct Notification {
  std::uint32_t code = 0;
  std::uint64_t value = 0;
  NotificationPayload* payload = nullptr;
};

}  // namespace taruvo
