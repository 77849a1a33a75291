// The name list that has no names, and the slot it is the default of.
#include "store/waiting/WaitingWhosWhoNames.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

namespace {

WaitingWhosWhoNames& StandInWhosWhoNames() {
  static WaitingWhosWhoNames waiting;
  return waiting;
}

ProcessService<WhosWhoNames>& WhosWhoNamesSlot() {
  static ProcessService<WhosWhoNames> slot(StandInWhosWhoNames());
  return slot;
}

}  // namespace

WhosWhoNames& CurrentWhosWhoNames() { return WhosWhoNamesSlot().Current(); }

WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names) { return WhosWhoNamesSlot().Install(names); }

std::u16string WaitingWhosWhoNames::LookupName(std::u16string_view address) {
  NoteWaitingUse("WaitingWhosWhoNames");
  ++lookups;
  lastLookup = address;
  return {};
}

void WaitingWhosWhoNames::FillNames(std::vector<ADDRESS_NAME>& /*entries*/, bool /*every*/) {
  NoteWaitingUse("WaitingWhosWhoNames");
  ++fillCalls;
}

}  // namespace taruvo
