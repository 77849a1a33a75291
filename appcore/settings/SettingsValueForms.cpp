// Parsers here never fail: text that is not a number reads as the form's
// fallback, as the settings reader expects.
#include "appcore/settings/SettingsValueForms.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/text/NumberText.h"

namespace taruvo {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n'; }

void SkipBlanks(std::u16string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// The ASCII bytes of the leading run of characters that may belong to a
// number; anything else ends it.
std::string NumberPrefix(std::u16string_view text, std::u16string_view allowed) {
  // The narrowing cast below loses nothing as long as `allowed` holds ASCII only, as in
  // ScanDecimal. "1.5px" gives "1.5".
  std::string out;
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || allowed.find(c) != std::u16string_view::npos)) break;
    out += static_cast<char>(c);
  }
  return out;
}

// One signed decimal at the start of text (after blanks); consumes it.
std::optional<int64_t> TakeInteger(std::u16string_view& text, bool saturate32) {
  SkipBlanks(text);
  bool negative = false;
  // The sign is taken off this copy, so a sign without digits stays in text: " -x" leaves "-x",
  // with only the blanks consumed.
  std::u16string_view rest = text;
  if (!rest.empty() && (rest.front() == u'+' || rest.front() == u'-')) {
    negative = rest.front() == u'-';
    rest.remove_prefix(1);
  }
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9') ++digits;
  if (digits == 0) return std::nullopt;
  text = rest.substr(digits);
  int64_t value = 0;
  bool overflow = false;
  for (size_t i = 0; i < digits && !overflow; ++i) {
    int digit = rest[i] - u'0';
    // Tested before multiplying, because signed overflow is undefined. The magnitude is built
    // without its sign, so the lowest value read unsaturated is -9223372036854775807.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) overflow = true;
    else value = value * 10 + digit;
  }
  if (saturate32) {
    // The magnitude may reach 2147483648, one above INT32_MAX, so that INT32_MIN can be formed; a
    // positive one is cut back below. "-3000000000" gives -2147483648 and "3000000000" gives
    // 2147483647.
    if (overflow || value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    value = negative ? -value : value;
    if (value > INT32_MAX) value = INT32_MAX;
    return value;
  }
  if (overflow) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

// Stops at the first thing that is not a number and keeps what came before: "12 -3x 4" gives 12
// and -3. Commas are not skipped, so "1,2" gives just 1.
std::vector<int32_t> ScanIntegers(std::u16string_view text, size_t max) {
  std::vector<int32_t> numbers;
  while (numbers.size() < max) {
    std::optional<int64_t> n = TakeInteger(text, true);
    if (!n) break;
    numbers.push_back(static_cast<int32_t>(*n));
  }
  return numbers;
}

std::optional<int64_t> ScanInt64(std::u16string_view text) { return TakeInteger(text, false); }

double ScanDecimal(std::u16string_view text) {
  SkipBlanks(text);
  std::string ascii = NumberPrefix(text, u"+-.eE");
  std::string_view view = ascii;
  // from_chars accepts a leading minus but no plus.
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  double value = 0.0;
  auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::general);
  // "1e999" is out of range and text without a number is an error; both give 0.
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

std::u16string FormatDecimal(double value) {
  // The longest fixed form of a double takes 317 characters: a sign, 309 digits, the point and six
  // decimals.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) return u"0.000000";
  return std::u16string(buffer, end);
}

std::u16string FormatSigned(int64_t n) { return DecimalText(n); }

std::vector<std::u16string> ParseTabList(std::u16string_view text) {
  std::vector<std::u16string> entries;
  size_t tab;
  while ((tab = text.find(u'\t')) != std::u16string_view::npos) {
    entries.emplace_back(text.substr(0, tab));
    text.remove_prefix(tab + 1);
  }
  // Text after the last tab counts as an entry only if there is some: "a\t\tb" gives "a", "" and
  // "b", while "a\t" gives just "a".
  if (!text.empty()) entries.emplace_back(text);
  return entries;
}

// The tab after the last entry lets ParseTabList restore an empty one there. An entry must not
// contain a tab itself, or it reads back as two.
std::u16string FormatTabList(const std::vector<std::u16string>& entries) {
  std::u16string text;
  for (const std::u16string& entry : entries) {
    text += entry;
    text += u'\t';
  }
  return text;
}

void ParsePlacement(std::u16string_view text, SettingsPlacement& placement) {
  std::vector<int32_t> n = ScanIntegers(text, 9);
  // With fewer than six numbers the caller's placement stays as it was. The first number is
  // skipped and any after the sixth are ignored.
  if (n.size() < 6) return;
  placement = {n[1], n[2], n[3], n[4], n[5], true};
}

// The leading 2 fills the position that ParsePlacement skips; without it the text would have five
// numbers and be rejected.
std::u16string FormatPlacement(const SettingsPlacement& p) {
  return u"2 " + FormatSigned(p.left) + u" " + FormatSigned(p.top) + u" " + FormatSigned(p.right) + u" " +
         FormatSigned(p.bottom) + u" " + FormatSigned(p.maximized);
}

ComposePlacement ParseComposePlacement(std::u16string_view text) {
  ComposePlacement placement;
  size_t count = 0;
  for (;;) {
    size_t comma = text.find(u',');
    std::u16string_view part = text.substr(0, comma);
    std::vector<int32_t> n = ScanIntegers(part, 1);
    // All or nothing: an empty part, such as after a trailing comma, or one number too many gives
    // the default placement. The count test also keeps the store below inside the array.
    if (n.empty() || count == placement.numbers.size()) return {};
    placement.numbers[count++] = n[0];
    if (comma == std::u16string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  placement.valid = count == placement.numbers.size();
  if (!placement.valid) return {};
  return placement;
}

std::u16string FormatComposePlacement(const ComposePlacement& placement) {
  if (!placement.valid) return {};
  std::u16string text;
  for (size_t i = 0; i < placement.numbers.size(); ++i) {
    if (i > 0) text += u',';
    text += FormatSigned(placement.numbers[i]);
  }
  return text;
}

// Semicolons stand only between the colours, three in all, with none at the end.
std::u16string FormatColorQuad(ColorRef a, ColorRef b, ColorRef c, ColorRef d) {
  return ColorToText(a) + u";" + ColorToText(b) + u";" + ColorToText(c) + u";" + ColorToText(d);
}

}  // namespace taruvo
