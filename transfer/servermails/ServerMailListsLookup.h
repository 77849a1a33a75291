// The mail store's view of the lists of mails left on the servers, over
// this subsystem's lists and accounts: an article's account is found by its
// address or an alias, and its item by UIDL, Message-ID and packed date.
// Start-up installs one (SetServerMailLookup) once it holds both.
#pragma once

#include <memory>

#include "store/services/ServerMailLookup.h"

namespace taruvo {

class CAccountArray;
class CReceiveMailListsContainer;

class ServerMailListsLookup final : public ServerMailLookup {
 public:
  ServerMailListsLookup(CReceiveMailListsContainer& lists, const CAccountArray& accounts)
      : m_lists(lists), m_accounts(accounts) {}

  std::optional<uint32_t> FindServerMail(std::u16string_view accountAddress, std::string_view uidl,
                                         std::string_view messageId, uint32_t packedDate) override;
  // Holds the lists' lock until the session is destroyed; never null.
  std::unique_ptr<ServerMailSession> OpenSession() override;

 private:
  CReceiveMailListsContainer& m_lists;
  const CAccountArray& m_accounts;
};

}  // namespace taruvo
