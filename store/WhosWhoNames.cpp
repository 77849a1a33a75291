// The installed name list of the address book and its recorded stand-in.
#include "store/WhosWhoNames.h"

namespace taruvo {

namespace {

RecordedWhosWhoNames& Recorded() {
  static RecordedWhosWhoNames recorded;
  return recorded;
}

WhosWhoNames* g_installed = nullptr;

}  // namespace

std::u16string RecordedWhosWhoNames::LookupName(std::u16string_view address) {
  ++lookups;
  lastLookup = address;
  return {};
}

void RecordedWhosWhoNames::FillNames(std::vector<ADDRESS_NAME>& /*entries*/, bool /*every*/) { ++fillCalls; }

WhosWhoNames& CurrentWhosWhoNames() { return g_installed != nullptr ? *g_installed : Recorded(); }

WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names) {
  WhosWhoNames* previous = g_installed;
  g_installed = names;
  return previous;
}

}  // namespace taruvo
