// The application's commands over all mail data: clearing the new marks
// (32810), the file maintenance (32982) and the two log imports (32795,
// 32870). Each is disabled while an access runs and holds the timer while
// it is open; while an access runs the imports say why they refuse, the
// others refuse silently.
#pragma once

#include <ctime>
#include <functional>

namespace taruvo {

class AccessControl;
class CommandTable;
class MaintenanceTools;

struct MaintenanceCommandHooks {
  AccessControl* access = nullptr;
  MaintenanceTools* tools = nullptr;
  // The time the new marks are cleared as of.
  std::function<std::time_t()> now;
  // After the maintenance: code 5 to every child frame, then (unless its
  // dialog was cancelled) every open mailbox window shows its mailbox again,
  // then SaveAll; the end of a run is told last.
  std::function<void()> tellWindowsEnding;
  std::function<void()> showMailboxesAgain;
  std::function<bool()> saveAll;
};

// The question before the new marks are cleared.
inline constexpr char16_t kClearNewMarksQuestion[] = u"新規アーティクルマークをクリアします。";

void AddMaintenanceCommands(CommandTable& table, MaintenanceCommandHooks hooks);

}  // namespace taruvo
