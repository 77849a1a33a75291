// The installed name list of the address book and its recorded stand-in.
#include "store/services/WhosWhoNames.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

RecordedWhosWhoNames& Recorded() {
  static RecordedWhosWhoNames recorded;
  return recorded;
}

ProcessService<WhosWhoNames>& Slot() {
  static ProcessService<WhosWhoNames> slot(Recorded());
  return slot;
}

}  // namespace

std::u16string RecordedWhosWhoNames::LookupName(std::u16string_view address) {
  ++lookups;
  lastLookup = address;
  return {};
}

void RecordedWhosWhoNames::FillNames(std::vector<ADDRESS_NAME>& /*entries*/, bool /*every*/) { ++fillCalls; }

WhosWhoNames& CurrentWhosWhoNames() { return Slot().Current(); }

WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names) { return Slot().Install(names); }

}  // namespace taruvo
