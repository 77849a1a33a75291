// The lookup that finds no mail on any server, and the slot it is the
// default of.
#include "store/waiting/WaitingServerMailLookup.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

namespace {

// Built at the first call rather than at program start, so a caller that runs during another
// file's static setup still gets a finished object.
WaitingServerMailLookup& StandInServerMailLookup() {
  static WaitingServerMailLookup waiting;
  return waiting;
}

ProcessService<ServerMailLookup>& ServerMailLookupSlot() {
  static ProcessService<ServerMailLookup> slot(StandInServerMailLookup());
  return slot;
}

}  // namespace

ServerMailLookup& CurrentServerMailLookup() { return ServerMailLookupSlot().Current(); }

ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup) { return ServerMailLookupSlot().Install(lookup); }

std::optional<uint32_t> WaitingServerMailLookup::FindServerMail(std::u16string_view accountAddress,
                                                                std::string_view uidl, std::string_view messageId,
                                                                uint32_t packedDate) {
  NoteWaitingUse("WaitingServerMailLookup");
  ++callCount;
  // The views need only be valid during the call, so their text is copied. Each call overwrites
  // the record of the one before.
  lastCall = {std::u16string(accountAddress), std::string(uidl), std::string(messageId), packedDate};
  return std::nullopt;
}

std::unique_ptr<ServerMailSession> WaitingServerMailLookup::OpenSession() {
  NoteWaitingUse("WaitingServerMailLookup");
  ++sessionCount;
  return nullptr;
}

}  // namespace taruvo
