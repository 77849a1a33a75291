// The stand-ins of the access preparation and the timer schedule.
#include "app/core/AccessPreparation.h"

#include <algorithm>

namespace taruvo {

namespace {
// Takes the place of the access preparation by logging each call as one line of text, ids joined
// by commas: accounts 3 and 7 with reservations give "reevaluate 3,7 R". The timer schedule here
// only looks minutes up in a list.
std::string Ids(const std::vector<uint32_t>& ids) {
  std::string text;
  for (uint32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}
}  // namespace

std::vector<uint32_t> RecordingAccessPreparation::ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) {
  calls.emplace_back("choose");
  return ids ? *ids : activeAccounts;
}

void RecordingAccessPreparation::MarkReservations(const std::vector<uint32_t>& accounts, bool taken) {
  calls.push_back((taken ? "mark " : "unmark ") + Ids(accounts));
}

void RecordingAccessPreparation::ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t,
                                                      bool reservations) {
  calls.push_back("reevaluate " + Ids(accounts) + (reservations ? " R" : ""));
}

// The binary search needs dueMinutes in ascending order; in an unsorted list a due minute can be
// missed.
bool ListedTimerSchedule::IsDue(int minuteOfDay) const {
  return enabled && std::binary_search(dueMinutes.begin(), dueMinutes.end(), minuteOfDay);
}

}  // namespace taruvo
