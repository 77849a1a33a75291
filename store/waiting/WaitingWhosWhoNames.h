// Stands in for the address book's name list until it exists: finds no
// name and keeps a small record of the calls. It is the installed default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/services/WhosWhoNames.h"

namespace taruvo {

class WaitingWhosWhoNames : public WhosWhoNames {
 public:
  std::u16string LookupName(std::u16string_view address) override;
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override;

  // Kept small: counts and the last address asked for.
  size_t lookups = 0;
  std::u16string lastLookup;
  size_t fillCalls = 0;
};

}  // namespace taruvo
