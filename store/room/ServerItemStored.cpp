// The change to a server item once its mail is stored in a room.
#include "store/room/ServerItemStored.h"

#include <ctime>

#include "store/services/StoreClock.h"

namespace taruvo {

namespace {

// Local 1980-01-02 00:00: a seen time before it was never set.
int64_t FirstSeenBound() {
  std::tm day{};
  day.tm_year = 80;
  day.tm_mday = 2;
  day.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&day));
}

}  // namespace

void NoteServerItemStored(const ServerMailItemRef& item, bool wholeMail) {
  if (item.flags != nullptr) {
    *item.flags &= ~ServerMailLookup::kNewOnServer;
    if (wholeMail) {
      *item.flags &= ~ServerMailLookup::kDownloadReserved;
      *item.flags |= ServerMailLookup::kWholeReceived;
    }
  }
  if (item.timeSeen != nullptr && *item.timeSeen < FirstSeenBound()) *item.timeSeen = StoreNow();
}

}  // namespace taruvo
