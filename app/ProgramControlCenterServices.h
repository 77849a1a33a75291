// What the control center's pages ask of the program: the string search
// over the selected mailboxes runs the search dialog, the marks page's
// opened mailbox selects its first marked article; the properties sheet
// and the send dialog stay with the stand-in until they are built.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/controlcenter/ControlCenterServices.h"

namespace taruvo {

class ProgramControlCenterServices final : public ControlCenterServices {
 public:
  using Search = std::function<void(const std::vector<uint32_t>& roomIds)>;
  explicit ProgramControlCenterServices(Search search)
      : m_search(std::move(search)), m_waiting(MakeWaitingControlCenterServices()) {}

  void ShowProperties() override { m_waiting->ShowProperties(); }
  bool PropertiesOpen() const override { return m_waiting->PropertiesOpen(); }
  void CloseProperties() override { m_waiting->CloseProperties(); }
  void ClearPropertyLists() override { m_waiting->ClearPropertyLists(); }
  void AddPropertyRoom(CRoomInfo& room) override { m_waiting->AddPropertyRoom(room); }
  void RefreshPropertiesPage() override { m_waiting->RefreshPropertiesPage(); }
  void SearchRooms(const std::vector<uint32_t>& roomIds) override { m_search(roomIds); }
  void NewSendReservation(const CRoomInfo* room) override { m_waiting->NewSendReservation(room); }
  void NewSendDialog() override { m_waiting->NewSendDialog(); }
  void SelectFirstMarkedArticle(uint32_t roomId) override {
    if (m_selectFirst) m_selectFirst(roomId);
  }
  void BroadcastMarksCleared() override {
    if (m_marksCleared) m_marksCleared();
  }

  // What the marks page asks of the mail windows.
  void SetMarkPageHooks(std::function<void(uint32_t roomId)> selectFirst, std::function<void()> marksCleared) {
    m_selectFirst = std::move(selectFirst);
    m_marksCleared = std::move(marksCleared);
  }

 private:
  Search m_search;
  std::function<void(uint32_t)> m_selectFirst;
  std::function<void()> m_marksCleared;
  std::unique_ptr<ControlCenterServices> m_waiting;
};

}  // namespace taruvo
