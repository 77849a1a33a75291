// The installed notes of mail sorted out after an import.
#include "store/services/SortedMailServerNotes.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<SortedMailServerNotes>& Slot() {
  static RecordingSortedMailServerNotes recording;
  static ProcessService<SortedMailServerNotes> slot(recording);
  return slot;
}

}  // namespace

SortedMailServerNotes& CurrentSortedMailServerNotes() { return Slot().Current(); }

SortedMailServerNotes* SetSortedMailServerNotes(SortedMailServerNotes* notes) { return Slot().Install(notes); }

}  // namespace taruvo
