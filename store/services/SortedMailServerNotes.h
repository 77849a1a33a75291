// What the store tells the lists of mails on the servers when the sort
// after an import moves a received mail out of the receiving room: that
// mail is no longer new on the server, and, when it arrived whole, its
// download is done. The lists belong to the mail transfer subsystem, which
// start-up installs; without them there is nobody to tell.
#pragma once

#include <cstdint>
#include <string>

namespace taruvo {

// One moved mail: its account's address, server id, Message-ID, packed
// date and record flags (0x1: the whole mail).
struct SortedMail {
  std::u16string account;
  std::string uidl;
  std::string messageId;
  uint32_t packedDate = 0;
  uint32_t recordFlags = 0;
};

class SortedMailServerNotes {
 public:
  virtual ~SortedMailServerNotes() = default;
  // Called under the lists' lock, one batch at a time, then Save.
  virtual void MailSortedOut(const SortedMail& mail) = 0;
  // Writes the lists (INSERVER.DAT) after a batch.
  virtual void Save() = 0;
};

// The installed notes (ones that tell nobody while none are installed).
SortedMailServerNotes& CurrentSortedMailServerNotes();
// Installs notes (null uninstalls them); returns the previous.
SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes);

}  // namespace taruvo
