// The slot of the notes the sort gives the server-mail lists; with no lists
// installed there is nobody to tell.
#include "store/services/SortedMailServerNotes.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoSortedMailNotes final : public SortedMailServerNotes {
 public:
  void MailSortedOut(const SortedMail&) override {}
  void Save() override {}
};

ProcessService<SortedMailServerNotes>& SortedMailServerNotesSlot() {
  static NoSortedMailNotes none;
  static ProcessService<SortedMailServerNotes> slot(none);
  return slot;
}

}  // namespace

SortedMailServerNotes& CurrentSortedMailServerNotes() { return SortedMailServerNotesSlot().Current(); }

SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes) {
  return SortedMailServerNotesSlot().Install(notes);
}

}  // namespace taruvo
