// The columns of a mail window's title rows: the kinds in their order and
// each kind's width in characters, as the mail window's customisation holds
// them (the lists ArrayTII and ArrayWidth).
#pragma once

#include <cstdint>
#include <vector>

namespace taruvo {

namespace TitleColumn {
constexpr int32_t kOwnAddress = 0;
constexpr int32_t kOtherNameOrAddress = 1;
constexpr int32_t kOtherName = 2;
constexpr int32_t kOtherAddress = 3;
constexpr int32_t kDateTime = 4;
constexpr int32_t kTitle = 5;
}  // namespace TitleColumn

struct TitleColumns {
  // ArrayTII: the column kinds, left to right.
  std::vector<int32_t> kinds;
  // ArrayWidth: indexed by kind; 0 means unlimited. A kind beyond the list
  // or a negative width counts as 0.
  std::vector<int32_t> widths;

  int32_t WidthOf(int32_t kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= widths.size()) return 0;
    return widths[static_cast<size_t>(kind)] < 0 ? 0 : widths[static_cast<size_t>(kind)];
  }
};

}  // namespace taruvo
