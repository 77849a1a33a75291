// The text form of a window-state record and the placement rule.
#include "appcore/workspace/CWSData.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/text/WideText.h"

namespace taruvo {

std::u16string CWSData::Format() const {
  const std::array<std::int32_t, 9> values{valid,      iconic,      maximized, rect.left, rect.top,
                                           rect.right, rect.bottom, open,      ninth};
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ' ';
    text += std::to_string(values[i]);
  }
  return Utf8ToUtf16(text);
}

bool CWSData::Parse(std::u16string_view text) {
  const std::string narrow = Utf16ToUtf8(text);
  const char* p = narrow.data();
  const char* end = p + narrow.size();
  std::array<std::int32_t, 9> values{};
  std::size_t count = 0;
  // Like the scanner that wrote the form's counterpart: nine numbers are
  // read and whatever follows them is not looked at.
  while (count < values.size()) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) break;
    if (*p == '+') ++p;  // as a C scanner would accept it
    const auto [next, ec] = std::from_chars(p, end, values[count]);
    if (ec != std::errc()) break;  // scanning stops at the first non-number
    p = next;
    ++count;
  }
  if (count != 9) return false;
  valid = values[0];
  iconic = values[1];
  maximized = values[2];
  rect = ClientRect{values[3], values[4], values[5], values[6]};
  ninth = values[8];
  return true;
}

namespace {

// One axis: a start beyond the far edge comes back to it, then a start
// before the near edge comes forward to it; the length is kept.
void KeepAxis(std::int32_t& start, std::int32_t& end, std::int32_t nearEdge, std::int32_t farEdge) {
  const std::int32_t length = end - start;
  if (start > farEdge) start = farEdge;
  if (start < nearEdge) start = nearEdge;
  end = start + length;
}

}  // namespace

ClientRect KeepRectReachable(ClientRect rect, const ClientRect& reachable, int minWidth,
                             int minHeight, int maxWidth, int maxHeight) {
  KeepAxis(rect.top, rect.bottom, reachable.top, reachable.bottom);
  KeepAxis(rect.left, rect.right, reachable.left, reachable.right);
  rect.right = rect.left + std::clamp(rect.Width(), minWidth, std::max(minWidth, maxWidth));
  rect.bottom = rect.top + std::clamp(rect.Height(), minHeight, std::max(minHeight, maxHeight));
  return rect;
}

}  // namespace taruvo
