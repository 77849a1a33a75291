// Mailbox names (rule destinations, the numberer, room lookup) are the same
// name when they are equal without regard to case.
#pragma once

#include <string_view>

#include "foundation/text/TextCompare.h"

namespace taruvo {

inline bool SameMailboxName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0;
}

}  // namespace taruvo
