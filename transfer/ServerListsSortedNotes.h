// The notes of the sort after an import over the lists of mails left on the
// servers: each mail moved out of the receiving room is looked up on its
// account's list (the account found by its address or an alias) and its
// item updated; the lists are written after each batch. Start-up installs
// one (SetSortedMailServerNotes) over its ServerMailListsLookup.
#pragma once

#include <memory>

#include "store/services/ServerMailLookup.h"
#include "store/services/SortedMailServerNotes.h"

namespace taruvo {

class ServerListsSortedNotes final : public SortedMailServerNotes {
 public:
  explicit ServerListsSortedNotes(ServerMailLookup& lists) : m_lists(lists) {}

  // Takes the lists' lock at the first mail of a batch; Save releases it.
  void MailSortedOut(const SortedMail& mail) override;
  // Writes INSERVER.DAT; a failure is told to the user (the changes stay in
  // memory for the next save of the lists).
  void Save() override;

 private:
  ServerMailLookup& m_lists;
  std::unique_ptr<ServerMailSession> m_session;
};

}  // namespace taruvo
