/*
 * Records what the pages request instead of carrying it out, and holds the process-wide slot
 * through which callers reach the current ControlCenterServices. The properties sheet exists only
 * as an open flag and a list of room ids: ShowProperties sets the flag and CloseProperties clears
 * it. The slot starts with a function-local default instance, and SetControlCenterServices
 * installs another.
 */
#include "ui/waiting/WaitingControlCenterServices.h"

#include <algorithm>

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"
#include "store/registry/CRoomInfo.h"

namespace taruvo {

void WaitingControlCenterServices::Note(const char* call) {
  NoteWaitingUse("WaitingControlCenterServices");
  calls.emplace_back(call);
}

void WaitingControlCenterServices::ShowProperties() {
  Note("ShowProperties");
  // A second request brings the open sheet forward instead of making another.
  if (!m_open) ++sheetsCreated;
  m_open = true;
}

void WaitingControlCenterServices::CloseProperties() {
  Note("CloseProperties");
  m_open = false;
}

void WaitingControlCenterServices::ClearPropertyLists() { propertyRooms.clear(); }

// Keeps each room id once, in the order first added, by searching the list before every add.
// Unlike the requests, changes to this list leave no entry in calls.
void WaitingControlCenterServices::AddPropertyRoom(CRoomInfo& room) {
  if (std::find(propertyRooms.begin(), propertyRooms.end(), room.id) == propertyRooms.end()) {
    propertyRooms.push_back(room.id);
  }
}

void WaitingControlCenterServices::RefreshPropertiesPage() {}

void WaitingControlCenterServices::SearchRooms(const std::vector<uint32_t>& roomIds) {
  Note("Search");
  searches.push_back(roomIds);
}

void WaitingControlCenterServices::NewSendReservation(const CRoomInfo* room) {
  Note("NewSendReservation");
  // A null room is recorded as 0, so reservations gets one entry per call.
  reservations.push_back(room ? room->id : 0);
}

void WaitingControlCenterServices::NewSendDialog() { Note("NewSendDialog"); }

namespace {
WaitingControlCenterServices& DefaultControlCenterServices() {
  static WaitingControlCenterServices services;
  return services;
}
ProcessService<ControlCenterServices>& ControlCenterServicesSlot() {
  static ProcessService<ControlCenterServices> slot(DefaultControlCenterServices());
  return slot;
}
}  // namespace

ControlCenterServices& CurrentControlCenterServices() { return ControlCenterServicesSlot().Current(); }

ControlCenterServices* SetControlCenterServices(ControlCenterServices* services) {
  return ControlCenterServicesSlot().Install(services);
}

// A new object with its own records, apart from the default instance in the slot.
std::unique_ptr<ControlCenterServices> MakeWaitingControlCenterServices() {
  return std::make_unique<WaitingControlCenterServices>();
}

}  // namespace taruvo
