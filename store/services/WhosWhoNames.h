// What the display of stored mail needs of the address book's name list
// (the Rid'o Zed list): a name for an address, and names filled into parsed
// address lists. The application installs the address book's; until it
// does (and in the store's own tests) no address has a name.
#pragma once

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

// The installed list (one without names until another is installed).
WhosWhoNames& CurrentWhosWhoNames();
// Installs a list (null restores the one without names); returns the previous.
WhosWhoNames* SetWhosWhoNames(WhosWhoNames* names);

}  // namespace taruvo
