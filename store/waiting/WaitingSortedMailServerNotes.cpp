// The installed notes of mail sorted out after an import, with the stand-in
// as their default.
#include "store/waiting/WaitingSortedMailServerNotes.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<SortedMailServerNotes>& SortedMailServerNotesSlot() {
  static WaitingSortedMailServerNotes waiting;
  static ProcessService<SortedMailServerNotes> slot(waiting);
  return slot;
}

}  // namespace

SortedMailServerNotes& CurrentSortedMailServerNotes() { return SortedMailServerNotesSlot().Current(); }

SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes) { return SortedMailServerNotesSlot().Install(notes); }

}  // namespace taruvo
