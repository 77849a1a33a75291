// The file maintenance as a whole, without its windows: the new-article
// boundary chosen in its dialog (checked and turned into a moment), then the
// room scan and, when asked, the cache phase, with the busy-state marks the
// caller keeps around them. A cache phase that completes clears the pending
// mark of one broken off before; an aborted one leaves the mark as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "migrate/CacheRebuild.h"
#include "migrate/RoomScan.h"

namespace taruvo {

class CRoomInfo;

inline constexpr char16_t kMaintenanceScanCaption[] = u"スキャン中...";
inline constexpr char16_t kMaintenanceDateInvalid[] = u"日時を正しく指定してください。";
inline constexpr char16_t kMaintenanceDateInFuture[] =
    u"未来の日付には設定できません。現在時刻より前の日時を指定してください。";

// The six date fields of the dialog, local time.
struct MaintenanceDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = -1;
  int minute = -1;
  int second = -1;
};

// The fields filled from the clear-new moment (seconds since 1970); a
// moment that does not convert gives 0, 0, 0, -1, -1, -1.
MaintenanceDate MaintenanceDateFromMoment(int64_t seconds);

// The moment of the fields (local time, daylight saving decided by the
// system), or the message that refuses them: a date that does not exist,
// a minute or second of 60, or a moment later than now.
struct MaintenanceDateCheck {
  std::optional<int64_t> moment;
  std::u16string refusal;
};
MaintenanceDateCheck CheckMaintenanceDate(const MaintenanceDate& date, int64_t now);

struct FileMaintenanceChoice {
  bool autoDelete = false;
  bool freeSpace = false;
  bool checkCache = false;
  bool recreateCache = false;  // only with checkCache
  // The new-article boundary moves back to newSince and the marks are
  // recounted.
  bool markNewSince = false;
  int64_t newSince = 0;
};

// What the run needs of the program.
struct FileMaintenanceSteps {
  // Every room, in mailbox-tree order.
  std::function<std::vector<CRoomInfo*>()> rooms;
  // Whether a mail window shows the room (its articles are not deleted).
  std::function<bool(const CRoomInfo&)> windowOpen;
  // After the rooms, also after an abort.
  std::function<void()> tidyServerLists;
  // The clear-new moment is set (the settings and the store's clock).
  std::function<void(int64_t)> setTimeClearNew;
  // The control center hears that every mark may have changed.
  std::function<void()> notifyMarksChanged;
  // A cache phase ran to its end: its pending mark is cleared in the
  // settings and on disk.
  std::function<void()> clearCachePending;
};

struct FileMaintenanceResult {
  bool scanCompleted = false;
  bool cacheRan = false;
  bool cacheCompleted = false;
  std::vector<StoreReport> reports;
};

// The scan with the progress makeScanProgress makes (not asked for when
// there are no rooms; none: no dialog), then, unless it was
// aborted, the notification and (with checkCache) the cache phase with the
// progress that makeCacheProgress makes. After an aborted scan with a moved
// boundary, the loaded stores are recounted at once; the rooms not visited
// and not loaded are recounted when they are next loaded.
FileMaintenanceResult RunFileMaintenanceSteps(const FileMaintenanceChoice& choice, const FileMaintenanceSteps& steps,
                                              const std::function<std::unique_ptr<RoomScanProgress>()>& makeScanProgress,
                                              const std::function<std::unique_ptr<CacheRebuildProgress>()>& makeCacheProgress);

}  // namespace taruvo
