// The access start's preparation over the real lists.
#include "appcore/access/ListsAccessPreparation.h"

#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/CTimerData.h"
#include "transfer/smtp/SendReservation.h"

namespace taruvo {

// Given ids come back in the caller's order, duplicates included, minus those that match no
// account; inactive accounts stay in, since Active is tested only when no ids are given. An
// engaged but empty list therefore chooses nothing, while nullopt chooses the active accounts in
// list order.
std::vector<uint32_t> ListsAccessPreparation::ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) {
  std::vector<uint32_t> chosen;
  if (ids) {
    for (uint32_t id : *ids) {
      if (m_accounts.FindById(id) != nullptr) chosen.push_back(id);
    }
    return chosen;
  }
  for (const auto& account : m_accounts.Accounts) {
    if (account->Active != 0) chosen.push_back(account->ID);
  }
  return chosen;
}

void ListsAccessPreparation::MarkReservations(const std::vector<uint32_t>& accounts, bool taken) {
  m_reservations.MarkTaken(accounts, taken);
}

void ListsAccessPreparation::ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t now,
                                                  bool reservations) {
  CReceiveMailListsHandle handle(m_serverLists);
  for (uint32_t id : accounts) {
    const CAccountData* account = m_accounts.FindById(id);
    CReceiveMailList* list = handle.Lock().GetList(id, false);
    // An id without an account or a server list is passed over, so one stale id does not stop the
    // others from being re-evaluated.
    if (account == nullptr || list == nullptr) continue;
    for (auto& item : list->Items) item->ApplyAccountPolicy(*account, now, reservations);
  }
}

void ListsAccessPreparation::ReleaseTimerHolds() { m_reservations.ReleaseHold(2); }

std::vector<uint32_t> ListsAccessPreparation::TimerAccounts() {
  std::vector<uint32_t> ids;
  // Ids follow the order of the timer's addresses. An address that matches no account adds
  // nothing, so the result may be shorter or empty.
  for (const std::u16string& address : m_timer.Account) {
    if (const CAccountData* account = m_accounts.FindByAddress(address, true)) ids.push_back(account->ID);
  }
  return ids;
}

}  // namespace taruvo
