// The slot of the installed name list, and the list without names that
// answers until the application installs the address book's.
#include "store/services/WhosWhoNames.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoWhosWhoNames final : public WhosWhoNames {
 public:
  std::u16string LookupName(std::u16string_view /*address*/) override { return {}; }
  void FillNames(std::vector<ADDRESS_NAME>& /*entries*/, bool /*every*/) override {}
};

ProcessService<WhosWhoNames>& WhosWhoNamesSlot() {
  static NoWhosWhoNames none;
  static ProcessService<WhosWhoNames> slot(none);
  return slot;
}

}  // namespace

WhosWhoNames& CurrentWhosWhoNames() { return WhosWhoNamesSlot().Current(); }

WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names) { return WhosWhoNamesSlot().Install(names); }

}  // namespace taruvo
