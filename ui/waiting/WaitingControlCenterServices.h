// Stands in for what the control center's pages ask of parts not built yet
// (the mailbox properties sheet, the send dialog; the string search until
// the application installs its own): keeps every request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controlcenter/ControlCenterServices.h"

namespace taruvo {

class WaitingControlCenterServices final : public ControlCenterServices {
 public:
  void ShowProperties() override;
  bool PropertiesOpen() const override { return m_open; }
  void CloseProperties() override;
  void ClearPropertyLists() override;
  void AddPropertyRoom(CRoomInfo& room) override;
  void RefreshPropertiesPage() override;
  void SearchRooms(const std::vector<uint32_t>& roomIds) override;
  void NewSendReservation(const CRoomInfo* room) override;
  void NewSendDialog() override;

  // Each request by name ("ShowProperties", "Search", …), in order.
  std::vector<std::string> calls;
  // The sheet's room list as the pages left it.
  std::vector<uint32_t> propertyRooms;
  std::vector<std::vector<uint32_t>> searches;
  // The room of each new reservation (0 for none).
  std::vector<uint32_t> reservations;
  int sheetsCreated = 0;

 private:
  void Note(const char* call);
  bool m_open = false;
};

}  // namespace taruvo
