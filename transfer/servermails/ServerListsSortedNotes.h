// The notes of the sort after an import over the lists of mails left on the
// servers: each mail moved out of the receiving room is looked up on its
// account's list (the account found by its address or an alias) and its
// item updated; the lists are written after each batch. Start-up installs
// one (SetSortedMailServerNotes) over its ServerMailListsLookup.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "store/services/ServerMailLookup.h"
#include "store/services/SortedMailServerNotes.h"

namespace taruvo {

class ServerListsSortedNotes final : public SortedMailServerNotes {
 public:
  // `tell` shows a failure to the user.
  ServerListsSortedNotes(ServerMailLookup& lists, std::function<void(const std::u16string&)> tell)
      : m_lists(lists), m_tell(std::move(tell)) {}

  // Takes the lists' lock at the first mail of a batch; Save releases it.
  void MailSortedOut(const SortedMail& mail) override;
  // Writes INSERVER.DAT; a failure is told (the changes stay in memory for
  // the next save of the lists).
  void Save() override;

 private:
  ServerMailLookup& m_lists;
  std::function<void(const std::u16string&)> m_tell;
  std::unique_ptr<ServerMailSession> m_session;
};

}  // namespace taruvo
