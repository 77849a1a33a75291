// What the mail store needs of the lists of mails left on the servers,
// which the mail transfer subsystem keeps: whether one mail is on its
// account's list and that item's flags (the display), and a session under
// the lists' lock that finds items, changes their flags and saves the
// lists (download reservations, re-collation). Start-up installs transfer's
// lists; without them no mail is on any list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// One item of a list as a session found it: its fields may be read and
// changed until that session ends.
struct ServerMailItemRef {
  uint64_t id = 0;
  uint32_t accountId = 0;  // the account whose list holds the item
  uint32_t* flags = nullptr;
  int64_t* timeSeen = nullptr;
};

// The lists held under their lock (re-entrant for the thread holding it)
// until the session is destroyed.
class ServerMailSession {
 public:
  virtual ~ServerMailSession() = default;
  // Whether an item not gone from its server has this packed date and this
  // CRC-32 of its Message-ID: the cheap test before reading an article.
  virtual bool MayHold(uint32_t packedDate, uint32_t messageIdCrc) = 0;
  // The item with the UIDL, Message-ID and packed date (gone ones too) on
  // the list of the account with that address or alias; nothing when there
  // is no such account, list or item.
  virtual std::optional<ServerMailItemRef> FindItem(std::u16string_view accountAddress, std::string_view uidl,
                                                    std::string_view messageId, uint32_t packedDate) = 0;
  // The item with the UIDL (gone ones too) on the list of the account with
  // that address or alias: the mail a queue file of that account and UIDL
  // holds, whatever its Message-ID and date read as.
  virtual std::optional<ServerMailItemRef> FindItemByUidl(std::u16string_view accountAddress,
                                                          std::string_view uidl) = 0;
  // Writes the lists to their file; false when that failed.
  [[nodiscard]] virtual bool Save() = 0;
};

class ServerMailLookup {
 public:
  // Item flags: gone from the server, the whole mail reserved for download,
  // the whole mail taken into a mailbox, new on the server.
  static constexpr uint32_t kGone = 0x20;
  static constexpr uint32_t kDownloadReserved = 0x800;
  static constexpr uint32_t kWholeReceived = 0x4000;
  static constexpr uint32_t kNewOnServer = 0x8000;

  virtual ~ServerMailLookup() = default;
  // The flags of the item for the mail (its server id, Message-ID and
  // packed date) on the list of the account with that address (or alias),
  // under the lists' lock; nothing when there is no such account, list or
  // item.
  virtual std::optional<uint32_t> FindServerMail(std::u16string_view accountAddress, std::string_view uidl,
                                                 std::string_view messageId, uint32_t packedDate) = 0;
  // Takes the lists' lock; null when there are no lists (the default).
  virtual std::unique_ptr<ServerMailSession> OpenSession() { return nullptr; }
};

// The installed lookup (one without lists while none is installed).
ServerMailLookup& CurrentServerMailLookup();
// Installs a lookup (null uninstalls it); returns the previous.
ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup);

}  // namespace taruvo
