// What the control center's pages ask of the program: the string search
// over the selected mailboxes runs the search dialog, a new mail opens the
// send dialog (from the account whose mail is sorted into the chosen
// mailbox); the properties sheet stays with the stand-in until it is built.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/controlcenter/ControlCenterServices.h"

namespace taruvo {

class CAccountArray;

class ProgramControlCenterServices final : public ControlCenterServices {
 public:
  using Search = std::function<void(const std::vector<uint32_t>& roomIds)>;
  // Opens the send dialog for a new mail from the account with the id (0:
  // the first account).
  using NewMail = std::function<void(uint32_t accountId)>;
  ProgramControlCenterServices(Search search, const CAccountArray& accounts, NewMail newMail)
      : m_search(std::move(search)),
        m_accounts(accounts),
        m_newMail(std::move(newMail)),
        m_waiting(MakeWaitingControlCenterServices()) {}

  void ShowProperties() override { m_waiting->ShowProperties(); }
  bool PropertiesOpen() const override { return m_waiting->PropertiesOpen(); }
  void CloseProperties() override { m_waiting->CloseProperties(); }
  void ClearPropertyLists() override { m_waiting->ClearPropertyLists(); }
  void AddPropertyRoom(CRoomInfo& room) override { m_waiting->AddPropertyRoom(room); }
  void RefreshPropertiesPage() override { m_waiting->RefreshPropertiesPage(); }
  void SearchRooms(const std::vector<uint32_t>& roomIds) override { m_search(roomIds); }
  // The account whose default sort destination is the mailbox (by name,
  // or by address as the account list matches it); none for null.
  void NewSendReservation(const CRoomInfo* room) override;
  void NewSendDialog() override { m_newMail(0); }

 private:
  Search m_search;
  const CAccountArray& m_accounts;
  NewMail m_newMail;
  std::unique_ptr<ControlCenterServices> m_waiting;
};

}  // namespace taruvo
