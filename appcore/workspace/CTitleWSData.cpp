// The text form of a mail window's state.
#include "appcore/workspace/CTitleWSData.h"

#include <array>
#include <charconv>

#include "platform/text/WideText.h"

namespace taruvo {

// Values are stored as they are read, so a false return can leave the array partly filled; Parse
// therefore passes scratch arrays.
bool ParseExactIntegers(std::u16string_view text, int32_t* values, size_t count) {
  const std::string narrow = Utf16ToUtf8(text);
  const char* p = narrow.data();
  const char* end = p + narrow.size();
  size_t found = 0;
  while (true) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) break;
    // Refusing a surplus token before converting it keeps from_chars from writing past the array.
    if (found == count) return false;
    const auto [next, ec] = std::from_chars(p, end, values[found]);
    // The number must end at a blank or the end of the text: "12x" stops at the x and is refused.
    // A leading plus sign or a value beyond 32 bits fails too.
    if (ec != std::errc() || (next < end && *next != ' ' && *next != '\t')) return false;
    p = next;
    ++found;
  }
  return found == count;
}

std::u16string CTitleWSData::Format() const {
  const std::string head =
      std::to_string(paneHeight) + ' ' + std::to_string(scrollTop) + ' ' + std::to_string(scrollHPos) + '/';
  return Utf8ToUtf16(head) + CWSData::Format();
}

bool CTitleWSData::Parse(std::u16string_view text) {
  const size_t slash = text.find(u'/');
  if (slash == std::u16string_view::npos) return false;
  std::array<int32_t, 3> head{};
  std::array<int32_t, 9> base{};
  if (!ParseExactIntegers(text.substr(0, slash), head.data(), head.size())) return false;
  // The base parser ignores whatever follows its ninth number, so this stricter pass is what
  // refuses a tenth.
  if (!ParseExactIntegers(text.substr(slash + 1), base.data(), base.size())) return false;
  for (const int32_t value : head) {
    if (value < -1) return false;
  }
  // Reading into a separate record leaves this one untouched on failure.
  CWSData parsed;
  if (!parsed.Parse(text.substr(slash + 1))) return false;
  paneHeight = head[0];
  scrollTop = head[1];
  scrollHPos = head[2];
  valid = parsed.valid;
  iconic = parsed.iconic;
  maximized = parsed.maximized;
  rect = parsed.rect;
  ninth = parsed.ninth;
  return true;
}

}  // namespace taruvo
