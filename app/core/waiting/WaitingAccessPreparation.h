// Stands in for the lists an access start prepares (the accounts, the
// to-do list's send reservations and the mails left on the servers) until
// the start uses the real ones: records each call.
#pragma once

#include <string>
#include <vector>

#include "app/core/access/AccessPreparation.h"

namespace taruvo {

class WaitingAccessPreparation final : public AccessPreparation {
 public:
  std::vector<uint32_t> activeAccounts;
  std::vector<std::string> calls;  // "choose", "mark 2", "unmark 2", "reevaluate 2", "release holds"

  std::vector<uint32_t> ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) override;
  void MarkReservations(const std::vector<uint32_t>& accounts, bool taken) override;
  void ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t now, bool reservations) override;
  void ReleaseTimerHolds() override;
  std::vector<uint32_t> TimerAccounts() override;

 private:
  void Record(std::string call);
};

}  // namespace taruvo
