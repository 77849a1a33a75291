// The slot of what the control center's pages ask of the program; with none
// installed (the pages alone) each request is let go.
#include "ui/controlcenter/ControlCenterServices.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoControlCenterServices final : public ControlCenterServices {
 public:
  void ShowProperties() override {}
  bool PropertiesOpen() const override { return false; }
  void CloseProperties() override {}
  void ClearPropertyLists() override {}
  void AddPropertyRoom(CRoomInfo&) override {}
  void RefreshPropertiesPage() override {}
  void SearchRooms(const std::vector<uint32_t>&) override {}
  void NewSendReservation(const CRoomInfo*) override {}
  void NewSendDialog() override {}
};

ProcessService<ControlCenterServices>& ControlCenterServicesSlot() {
  static NoControlCenterServices none;
  static ProcessService<ControlCenterServices> slot(none);
  return slot;
}

}  // namespace

ControlCenterServices& CurrentControlCenterServices() { return ControlCenterServicesSlot().Current(); }

ControlCenterServices* SetControlCenterServices(ControlCenterServices* services) {
  return ControlCenterServicesSlot().Install(services);
}

}  // namespace taruvo
