// The file maintenance's steps in their order.
#include "migrate/FileMaintenance.h"

#include <ctime>

#include "foundation/text/NumberText.h"
#include "store/room/AllLoadedStores.h"

namespace taruvo {

// Converts the dialog's local date fields from and to seconds since 1970, and runs the maintenance
// in a fixed order: boundary, room scan, notification, caches. An aborted scan ends the run before
// the last two. The program's side comes in as callbacks, and the reports of both phases are
// joined in one result, the scan's first.
MaintenanceDate MaintenanceDateFromMoment(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (static_cast<int64_t>(when) != seconds || localtime_r(&when, &local) == nullptr) return MaintenanceDate{};
  return MaintenanceDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec};
}

MaintenanceDateCheck CheckMaintenanceDate(const MaintenanceDate& date, int64_t now) {
  MaintenanceDateCheck check;
  // A minute or second of 60 is refused here because mktime would not fail on it but carry it
  // over, turning 10:60 into 11:00.
  if (!IsValidDateTime(date.year, date.month, date.day, date.hour, date.minute, date.second) || date.minute >= 60 ||
      date.second >= 60) {
    check.refusal = kMaintenanceDateInvalid;
    return check;
  }
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = date.hour;
  local.tm_min = date.minute;
  local.tm_sec = date.second;
  // With 0 instead, a time in summer would be read as standard time and come out shifted.
  local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  if (moment == static_cast<std::time_t>(-1)) {
    check.refusal = kMaintenanceDateInvalid;
    return check;
  }
  // A moment equal to now is still accepted.
  if (static_cast<int64_t>(moment) > now) {
    check.refusal = kMaintenanceDateInFuture;
    return check;
  }
  check.moment = static_cast<int64_t>(moment);
  return check;
}

FileMaintenanceResult RunFileMaintenanceSteps(const FileMaintenanceChoice& choice, const FileMaintenanceSteps& steps,
                                              const std::function<std::unique_ptr<RoomScanProgress>()>& makeScanProgress,
                                              const std::function<std::unique_ptr<CacheRebuildProgress>()>& makeCacheProgress) {
  FileMaintenanceResult result;
  // Has to precede the scan, whose recount of the marks goes by this boundary.
  if (choice.markNewSince && steps.setTimeClearNew) steps.setTimeClearNew(choice.newSince);
  std::vector<CRoomInfo*> rooms = steps.rooms ? steps.rooms() : std::vector<CRoomInfo*>{};
  RoomScanOptions options;
  options.autoDelete = choice.autoDelete;
  options.freeSpace = choice.freeSpace;
  options.recountMarks = choice.markNewSince;
  options.windowOpen = steps.windowOpen;
  options.afterRooms = steps.tidyServerLists;
  RoomScanResult scan;
  {
    // The inner block ends this progress, and any dialog it owns, before the notification and
    // before the cache phase makes its own.
    std::unique_ptr<RoomScanProgress> scanProgress =
        rooms.empty() || !makeScanProgress ? nullptr : makeScanProgress();
    scan = ScanRoomsForMaintenance(rooms, options, scanProgress.get());
  }
  // Moved out before the abort test, so that a broken-off scan still hands over what it had to
  // report.
  result.reports = std::move(scan.reports);
  result.scanCompleted = scan.completed;
  if (!scan.completed) {
    // The boundary moved before the scan: the stores that stay loaded count
    // by it now, the others when they load.
    if (choice.markNewSince) (void)RecountAllLoadedMarks();
    return result;
  }
  if (steps.notifyMarksChanged) steps.notifyMarksChanged();
  if (!choice.checkCache || rooms.empty()) return result;
  // Says only that the phase was started; a cancelled one leaves cacheCompleted false beside it.
  result.cacheRan = true;
  // Unlike makeScanProgress, this function must be set and must return an object whenever the
  // phase runs, since the result is dereferenced below.
  std::unique_ptr<CacheRebuildProgress> progress = makeCacheProgress();
  CacheRebuildOptions cacheOptions;
  cacheOptions.discardFirst = choice.recreateCache;
  cacheOptions.releaseSpace = true;
  cacheOptions.completedRun = steps.clearCachePending;
  RoomScanResult cache = RebuildUnicodeCaches(rooms, cacheOptions, *progress);
  progress.reset();
  for (StoreReport& report : cache.reports) result.reports.push_back(std::move(report));
  result.cacheCompleted = cache.completed;
  return result;
}

}  // namespace taruvo
