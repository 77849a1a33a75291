// The recorded access preparation.
#include "app/core/waiting/WaitingAccessPreparation.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

namespace {
// Writes preparation calls down as text, in the order they come, and answers account queries from
// activeAccounts or the caller's own list. Ids joins the numbers with commas, so marking accounts
// 2 and 5 is recorded as "mark 2,5".
std::string Ids(const std::vector<uint32_t>& ids) {
  std::string text;
  for (uint32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}
}  // namespace

void WaitingAccessPreparation::Record(std::string call) {
  NoteWaitingUse("WaitingAccessPreparation");
  calls.push_back(std::move(call));
}

std::vector<uint32_t> WaitingAccessPreparation::ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) {
  Record("choose");
  // A list that is present but empty is returned empty; only a missing one falls back to
  // activeAccounts.
  return ids ? *ids : activeAccounts;
}

void WaitingAccessPreparation::MarkReservations(const std::vector<uint32_t>& accounts, bool taken) {
  Record((taken ? "mark " : "unmark ") + Ids(accounts));
}

void WaitingAccessPreparation::ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t,
                                                    bool reservations) {
  Record("reevaluate " + Ids(accounts) + (reservations ? " R" : ""));
}

void WaitingAccessPreparation::ReleaseTimerHolds() { Record("release holds"); }

// Adds nothing to calls, unlike the other methods here.
std::vector<uint32_t> WaitingAccessPreparation::TimerAccounts() {
  NoteWaitingUse("WaitingAccessPreparation");
  return activeAccounts;
}

}  // namespace taruvo
