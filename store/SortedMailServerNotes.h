// What the store tells the lists of mails on the servers when the sort
// after an import moves a received mail out of the receiving room: that
// mail is no longer new on the server, and, when it arrived whole, its
// download is done. The lists belong to the mail transfer subsystem;
// until it installs its own, the recording notes keep each call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class SortedMailServerNotes {
 public:
  virtual ~SortedMailServerNotes() = default;
  // One moved mail: its account's address, server id, Message-ID, packed
  // date and record flags (0x1: the whole mail). Called under the lists'
  // lock, one batch at a time, then Save.
  virtual void MailSortedOut(std::u16string_view account, std::string_view uidl, std::string_view messageId,
                             uint32_t packedDate, uint32_t recordFlags) = 0;
  // Writes the lists (INSERVER.DAT) after a batch.
  virtual void Save() = 0;
};

class RecordingSortedMailServerNotes : public SortedMailServerNotes {
 public:
  struct Note {
    std::u16string account;
    std::string uidl;
    std::string messageId;
    uint32_t packedDate = 0;
    uint32_t recordFlags = 0;
  };
  void MailSortedOut(std::u16string_view account, std::string_view uidl, std::string_view messageId,
                     uint32_t packedDate, uint32_t recordFlags) override {
    notes.push_back(Note{std::u16string(account), std::string(uidl), std::string(messageId), packedDate, recordFlags});
  }
  void Save() override { ++saves; }
  std::vector<Note> notes;
  int saves = 0;
};

// The installed notes (a recording one while none is installed).
SortedMailServerNotes& CurrentSortedMailServerNotes();
// Installs notes (null restores the recording one); returns the previous.
SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes);

}  // namespace taruvo
