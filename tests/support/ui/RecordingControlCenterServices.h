// What the control center's pages asked of the program, for tests of the
// pages without it: every request kept in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "store/registry/CRoomInfo.h"
#include "ui/controlcenter/ControlCenterServices.h"

namespace taruvo::test {

class RecordingControlCenterServices final : public ControlCenterServices {
 public:
  void ShowProperties() override {
    calls.emplace_back("ShowProperties");
    // A second request brings the open sheet forward instead of making another.
    if (!m_open) ++sheetsCreated;
    m_open = true;
  }
  bool PropertiesOpen() const override { return m_open; }
  void CloseProperties() override {
    calls.emplace_back("CloseProperties");
    m_open = false;
  }
  void ClearPropertyLists() override { propertyRooms.clear(); }
  void AddPropertyRoom(CRoomInfo& room) override {
    if (std::find(propertyRooms.begin(), propertyRooms.end(), room.id) == propertyRooms.end()) {
      propertyRooms.push_back(room.id);
    }
  }
  void RefreshPropertiesPage() override {}
  void SearchRooms(const std::vector<uint32_t>& roomIds) override {
    calls.emplace_back("Search");
    searches.push_back(roomIds);
  }
  void NewSendReservation(const CRoomInfo* room) override {
    calls.emplace_back("NewSendReservation");
    reservations.push_back(room ? room->id : 0);
  }
  void NewSendDialog() override { calls.emplace_back("NewSendDialog"); }

  // Each request by name ("ShowProperties", "Search", …), in order.
  std::vector<std::string> calls;
  // The sheet's room list as the pages left it.
  std::vector<uint32_t> propertyRooms;
  std::vector<std::vector<uint32_t>> searches;
  // The room of each new reservation (0 for none).
  std::vector<uint32_t> reservations;
  int sheetsCreated = 0;

 private:
  bool m_open = false;
};

}  // namespace taruvo::test
