/*
 * Turns the leading blank-separated integers of a settings value into a vector, keeping what was
 * read before the first failure.
 */
#include "foundation/settings/LayoutNumbers.h"

#include <charconv>
#include <string>

#include "platform/text/WideText.h"

namespace taruvo {

std::vector<int32_t> LayoutNumbers(std::u16string_view value) {
  const std::string text = Utf16ToUtf8(value);
  std::vector<int32_t> numbers;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && *p == ' ') ++p;
    int32_t n = 0;
    const auto [next, ec] = std::from_chars(p, end, n);
    // Overflow ends reading too; "7,8" yields only 7.
    if (ec != std::errc() || next == p) break;
    numbers.push_back(n);
    p = next;
  }
  return numbers;
}

}  // namespace taruvo
