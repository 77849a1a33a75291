// One row of a store's title list, in display order: the article's id, its
// thread depth and whether it is selected. The mail window turns the rows
// into the items of its list control.
#pragma once

#include <cstdint>
#include <vector>

namespace taruvo {

struct DisplayRow {
  uint32_t id = 0;
  uint16_t level = 0;
  bool selected = false;
};

}  // namespace taruvo
