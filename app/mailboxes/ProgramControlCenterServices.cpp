// The control center's requests in the running program.
#include "app/mailboxes/ProgramControlCenterServices.h"

#include "store/registry/CRoomInfo.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

void ProgramControlCenterServices::NewSendReservation(const CRoomInfo* room) {
  uint32_t accountId = 0;
  if (room != nullptr) {
    if (const CAccountData* account = m_accounts.FindForRoom(room->name)) accountId = account->ID;
  }
  m_newMail(accountId);
}

}  // namespace taruvo
