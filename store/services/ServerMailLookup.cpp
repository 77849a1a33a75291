// The slot of the server-mail lists; with none installed there are no lists,
// so no mail is found on any server and no session opens.
#include "store/services/ServerMailLookup.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoServerMailLists final : public ServerMailLookup {
 public:
  std::optional<uint32_t> FindServerMail(std::u16string_view, std::string_view, std::string_view,
                                         uint32_t) override {
    return std::nullopt;
  }
};

ProcessService<ServerMailLookup>& ServerMailLookupSlot() {
  static NoServerMailLists none;
  static ProcessService<ServerMailLookup> slot(none);
  return slot;
}

}  // namespace

ServerMailLookup& CurrentServerMailLookup() { return ServerMailLookupSlot().Current(); }

ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup) { return ServerMailLookupSlot().Install(lookup); }

}  // namespace taruvo
