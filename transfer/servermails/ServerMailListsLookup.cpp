// The store's lookups of mails left on the servers, over the real lists.
#include "transfer/servermails/ServerMailListsLookup.h"

#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

namespace {

// Finds mails left on the servers by account address and mail ids, with the lists locked. The
// session takes the lock when it is built and keeps it for its lifetime, and the references it
// returns point straight into the locked items. FindServerMail uses a session for a single lookup,
// while OpenSession hands one to the caller for many lookups and a Save.
class ListsSession final : public ServerMailSession {
 public:
  ListsSession(CReceiveMailListsContainer& container, const CAccountArray& accounts)
      : m_handle(container), m_lists(m_handle.Lock()), m_accounts(accounts) {}

  // The cache is built at the first question, so sessions that only find items do not pay for it.
  // It is not rebuilt later in the session.
  bool MayHold(uint32_t packedDate, uint32_t messageIdCrc) override {
    if (!m_cacheBuilt) {
      m_cache.Build(m_lists);
      m_cacheBuilt = true;
    }
    return m_cache.Contains(packedDate, messageIdCrc);
  }

  // Goes from address to account, to that account's list, to the item; a miss at any step gives
  // nothing, and no list is created. The probe only carries the search values.
  std::optional<ServerMailItemRef> FindItem(std::u16string_view accountAddress, std::string_view uidl,
                                            std::string_view messageId, uint32_t packedDate) override {
    const CAccountData* account = m_accounts.FindByAddress(accountAddress, true);
    if (account == nullptr) return std::nullopt;
    const CReceiveMailList* list = m_lists.GetList(account->ID, false);
    if (list == nullptr) return std::nullopt;
    CReceiveMailItem probe;
    probe.UIDL = uidl;
    probe.MsgID = messageId;
    probe.Time = packedDate;
    CReceiveMailItem* item = list->FindItem(probe, true);
    if (item == nullptr) return std::nullopt;
    // Flags and TimeSeen are handed out as pointers into the item, so what the caller writes
    // through them is what Save stores. They must not be used after the session ends.
    return ServerMailItemRef{item->ID, account->ID, &item->Flags, &item->TimeSeen};
  }

  std::optional<ServerMailItemRef> FindItemByUidl(std::u16string_view accountAddress, std::string_view uidl) override {
    const CAccountData* account = m_accounts.FindByAddress(accountAddress, true);
    if (account == nullptr) return std::nullopt;
    const CReceiveMailList* list = m_lists.GetList(account->ID, false);
    // The account may have no list yet, which counts as not found.
    CReceiveMailItem* item = list == nullptr ? nullptr : list->FindByUIDL(uidl);
    if (item == nullptr) return std::nullopt;
    return ServerMailItemRef{item->ID, account->ID, &item->Flags, &item->TimeSeen};
  }

  bool Save() override { return m_lists.Save(); }

 private:
  // Must stay declared before m_lists: members are initialised in declaration order, and m_lists
  // is bound to what m_handle.Lock() returns.
  CReceiveMailListsHandle m_handle;
  CReceiveMailLists& m_lists;
  const CAccountArray& m_accounts;
  CRMLCache m_cache;
  bool m_cacheBuilt = false;
};

}  // namespace

std::optional<uint32_t> ServerMailListsLookup::FindServerMail(std::u16string_view accountAddress,
                                                              std::string_view uidl, std::string_view messageId,
                                                              uint32_t packedDate) {
  ListsSession session(m_lists, m_accounts);
  const std::optional<ServerMailItemRef> item = session.FindItem(accountAddress, uidl, messageId, packedDate);
  if (!item) return std::nullopt;
  // The flags are copied out while the session still holds the lock.
  return *item->flags;
}

// The lists stay locked until the caller destroys the session, so it should be kept no longer than
// its batch.
std::unique_ptr<ServerMailSession> ServerMailListsLookup::OpenSession() {
  return std::make_unique<ListsSession>(m_lists, m_accounts);
}

}  // namespace taruvo
