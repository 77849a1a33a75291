// What the display of stored mail needs of the lists of mails left on the
// servers, which the mail transfer subsystem keeps: whether one mail is on
// its account's list, and that item's flags. Until transfer installs its
// own, the recorded lookup finds nothing and keeps a record of the calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <cstddef>

namespace taruvo {

class ServerMailLookup {
 public:
  // The item's flag of a mail reserved for download.
  static constexpr uint32_t kDownloadReserved = 0x800;

  virtual ~ServerMailLookup() = default;
  // The flags of the item for the mail (its server id, Message-ID and
  // packed date) on the list of the account with that address (or alias),
  // under the lists' lock; nothing when there is no such account, list or
  // item.
  virtual std::optional<uint32_t> FindServerMail(std::u16string_view accountAddress, std::string_view uidl,
                                                 std::string_view messageId, uint32_t packedDate) = 0;
};

class RecordedServerMailLookup : public ServerMailLookup {
 public:
  struct Call {
    std::u16string account;
    std::string uidl;
    std::string messageId;
    uint32_t date = 0;
  };
  std::optional<uint32_t> FindServerMail(std::u16string_view accountAddress, std::string_view uidl,
                                         std::string_view messageId, uint32_t packedDate) override;
  // Kept small: the count and the last call (a display asks per row).
  size_t callCount = 0;
  Call lastCall;
};

// The installed lookup (the recorded one until another is installed).
ServerMailLookup& CurrentServerMailLookup();
// Installs a lookup (null restores the recorded one); returns the previous.
ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup);

}  // namespace taruvo
