// What starting an access prepares, over the loaded lists: the chosen
// accounts, the taken send reservations and the re-evaluated mails left on
// the servers; the timer's accounts by address.
#pragma once

#include "appcore/access/AccessPreparation.h"

namespace taruvo {

class AccessReservations;
class CAccountArray;
class CReceiveMailListsContainer;
class CTimerData;

class ListsAccessPreparation final : public AccessPreparation {
 public:
  ListsAccessPreparation(const CAccountArray& accounts, CReceiveMailListsContainer& serverLists,
                         AccessReservations& reservations, const CTimerData& timer)
      : m_accounts(accounts), m_serverLists(serverLists), m_reservations(reservations), m_timer(timer) {}

  std::vector<uint32_t> ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) override;
  void MarkReservations(const std::vector<uint32_t>& accounts, bool taken) override;
  void ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t now, bool reservations) override;
  void ReleaseTimerHolds() override;
  std::vector<uint32_t> TimerAccounts() override;

 private:
  const CAccountArray& m_accounts;
  CReceiveMailListsContainer& m_serverLists;
  AccessReservations& m_reservations;
  const CTimerData& m_timer;
};

}  // namespace taruvo
