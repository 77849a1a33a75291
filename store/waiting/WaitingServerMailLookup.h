// Stands in for the mail transfer's lists of mails left on the servers
// until transfer installs its own: finds nothing, opens no session and
// keeps a small record of the calls. It is the installed default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/services/ServerMailLookup.h"

namespace taruvo {

class WaitingServerMailLookup : public ServerMailLookup {
 public:
  struct Call {
    std::u16string account;
    std::string uidl;
    std::string messageId;
    uint32_t date = 0;
  };
  std::optional<uint32_t> FindServerMail(std::u16string_view accountAddress, std::string_view uidl,
                                         std::string_view messageId, uint32_t packedDate) override;
  // No lists: counted, null.
  std::unique_ptr<ServerMailSession> OpenSession() override;
  size_t sessionCount = 0;
  // Kept small: the count and the last call (a display asks per row).
  size_t callCount = 0;
  Call lastCall;
};

}  // namespace taruvo
