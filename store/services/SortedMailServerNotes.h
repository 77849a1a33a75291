// What the store tells the lists of mails on the servers when the sort
// after an import moves a received mail out of the receiving room: that
// mail is no longer new on the server, and, when it arrived whole, its
// download is done. The lists belong to the mail transfer subsystem;
// until it installs its own, the recording notes keep each call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

class RecordingSortedMailServerNotes : public SortedMailServerNotes {
 public:
  void MailSortedOut(const SortedMail& mail) override { notes.push_back(mail); }
  void Save() override { ++saves; }
  std::vector<SortedMail> notes;
  int saves = 0;
};

// The installed notes (a recording one while none is installed).
SortedMailServerNotes& CurrentSortedMailServerNotes();
// Installs notes (null restores the recording one); returns the previous.
SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes);

}  // namespace taruvo
