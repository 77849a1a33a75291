// What the display of stored mail needs of the address book's name list
// (the Rid'o Zed list), which is not built yet: a name for an address, and
// names filled into parsed address lists. Until the address book installs
// its own, the recorded list finds no name and keeps a record of the calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"

namespace taruvo {

class WhosWhoNames {
 public:
  virtual ~WhosWhoNames() = default;
  // The name kept for an address (already in its Internet form); empty when
  // the list has none.
  virtual std::u16string LookupName(std::u16string_view address) = 0;
  // Gives entries without a display name the name kept for their address;
  // with every, also replaces names the mail gave.
  virtual void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) = 0;
};

// The stand-in until the address book exists: no names, calls recorded.
class RecordedWhosWhoNames : public WhosWhoNames {
 public:
  std::u16string LookupName(std::u16string_view address) override;
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override;

  // Kept small: counts and the last address asked for.
  size_t lookups = 0;
  std::u16string lastLookup;
  size_t fillCalls = 0;
};

// The installed list (the recorded one until another is installed).
WhosWhoNames& CurrentWhosWhoNames();
// Installs a list (null restores the recorded one); returns the previous.
WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names);

}  // namespace taruvo
