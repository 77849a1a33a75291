// The installed notes of mail sorted out after an import, with the stand-in
// as their default.
#include "store/waiting/WaitingSortedMailServerNotes.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<SortedMailServerNotes>& Slot() {
  static WaitingSortedMailServerNotes waiting;
  static ProcessService<SortedMailServerNotes> slot(waiting);
  return slot;
}

}  // namespace

SortedMailServerNotes& CurrentSortedMailServerNotes() { return Slot().Current(); }

SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes) { return Slot().Install(notes); }

}  // namespace taruvo
