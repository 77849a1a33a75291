// What the control center's pages ask of other parts of the program: the
// mailbox properties sheet, the string search over mailboxes, and the send
// dialog for a new reservation. The application installs its own; without
// it (the pages alone) each request is let go.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace taruvo {

class CRoomInfo;

class ControlCenterServices {
 public:
  virtual ~ControlCenterServices() = default;
  // The mailbox properties sheet: opened modeless, or brought to the front
  // when it is open already.
  virtual void ShowProperties() = 0;
  virtual bool PropertiesOpen() const = 0;
  virtual void CloseProperties() = 0;
  // The sheet's lists follow the current page's selection.
  virtual void ClearPropertyLists() = 0;
  virtual void AddPropertyRoom(CRoomInfo& room) = 0;
  virtual void RefreshPropertiesPage() = 0;
  // The string search dialog over these mailboxes with an empty string.
  virtual void SearchRooms(const std::vector<uint32_t>& roomIds) = 0;
  // The send dialog for a new mail, preset for the account whose mail is
  // sorted into `room` (none for null or no such account).
  virtual void NewSendReservation(const CRoomInfo* room) = 0;
  // The application's own new-send dialog (when no page offers one).
  virtual void NewSendDialog() = 0;
  // The marks page opened the room's mail window: its first article of the
  // browse mode is selected there.
  virtual void SelectFirstMarkedArticle(uint32_t roomId) {}
  // The search results stopped counting: every mail window redraws its marks.
  virtual void BroadcastMarksCleared() {}
};

// The installed services (ones that do nothing while none are).
ControlCenterServices& CurrentControlCenterServices();
// Installs services (null uninstalls them); returns the previous ones.
ControlCenterServices* SetControlCenterServices(ControlCenterServices* services);

}  // namespace taruvo
