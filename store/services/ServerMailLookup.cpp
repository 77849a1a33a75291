// The installed lookup of mails left on the servers and its recorded stand-in.
#include "store/services/ServerMailLookup.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

RecordedServerMailLookup& Recorded() {
  static RecordedServerMailLookup recorded;
  return recorded;
}

ProcessService<ServerMailLookup>& Slot() {
  static ProcessService<ServerMailLookup> slot(Recorded());
  return slot;
}

}  // namespace

std::optional<uint32_t> RecordedServerMailLookup::FindServerMail(std::u16string_view accountAddress,
                                                                 std::string_view uidl, std::string_view messageId,
                                                                 uint32_t packedDate) {
  ++callCount;
  lastCall = {std::u16string(accountAddress), std::string(uidl), std::string(messageId), packedDate};
  return std::nullopt;
}

std::unique_ptr<ServerMailSession> RecordedServerMailLookup::OpenSession() {
  ++sessionCount;
  return nullptr;
}

ServerMailLookup& CurrentServerMailLookup() { return Slot().Current(); }

ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup) { return Slot().Install(lookup); }

}  // namespace taruvo
