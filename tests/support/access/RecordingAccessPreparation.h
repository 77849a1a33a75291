// A test double of the lists an access start prepares (the accounts, the
// to-do list's send reservations and the mails left on the servers):
// records each call.
#pragma once

#include <string>
#include <vector>

#include "appcore/access/AccessPreparation.h"

namespace taruvo::test {

class RecordingAccessPreparation final : public AccessPreparation {
 public:
  std::vector<uint32_t> activeAccounts;
  std::vector<std::string> calls;  // "choose", "mark 2", "unmark 2", "reevaluate 2", "release holds"

  std::vector<uint32_t> ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) override {
    calls.emplace_back("choose");
    return ids ? *ids : activeAccounts;
  }
  void MarkReservations(const std::vector<uint32_t>& accounts, bool taken) override {
    calls.push_back((taken ? "mark " : "unmark ") + Ids(accounts));
  }
  void ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t /*now*/,
                            bool reservations) override {
    calls.push_back("reevaluate " + Ids(accounts) + (reservations ? " R" : ""));
  }
  void ReleaseTimerHolds() override { calls.emplace_back("release holds"); }
  std::vector<uint32_t> TimerAccounts() override { return activeAccounts; }

 private:
  static std::string Ids(const std::vector<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  }
};

}  // namespace taruvo::test
