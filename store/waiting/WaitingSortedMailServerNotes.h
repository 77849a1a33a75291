// Stands in for the mail transfer's lists of mails on the servers where the
// sort tells them of mail moved out of the receiving room, until transfer
// installs its own: keeps each call. It is the installed default.
#pragma once

#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/services/SortedMailServerNotes.h"

namespace taruvo {

class WaitingSortedMailServerNotes : public SortedMailServerNotes {
 public:
  void MailSortedOut(const SortedMail& mail) override {
    NoteWaitingUse("WaitingSortedMailServerNotes");
    notes.push_back(mail);
  }
  void Save() override {
    NoteWaitingUse("WaitingSortedMailServerNotes");
    ++saves;
  }
  std::vector<SortedMail> notes;
  int saves = 0;
};

}  // namespace taruvo
