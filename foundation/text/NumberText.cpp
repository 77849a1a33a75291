// Numbers in settings text. The lenient integer reading keeps the old rule
// that rubbish reads as 0, so a damaged settings line never stops a load.
#include "foundation/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace taruvo {
namespace {

bool IsWhiteUnit(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

template <class Unit>
bool AllDigits(std::basic_string_view<Unit> text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](Unit c) { return c >= '0' && c <= '9'; });
}

// The text up to the first unit equal to separator; the view moves behind it.
// False (view unchanged) when there is no separator.
bool TakeUntil(std::u16string_view& text, char16_t separator, std::u16string_view& part) {
  const std::size_t at = text.find(separator);
  if (at == std::u16string_view::npos) return false;
  part = text.substr(0, at);
  text.remove_prefix(at + 1);
  return true;
}

}  // namespace

int WideToIntLenient(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteUnit(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

std::u16string FormatUnsigned(uint32_t n) { return DecimalText(n); }

std::u16string DecimalText(long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::u16string(buffer, result.ptr);
}

std::u16string ColorToText(ColorRef color) {
  return FormatUnsigned(color & 0xFF) + u',' + FormatUnsigned((color >> 8) & 0xFF) + u',' +
         FormatUnsigned((color >> 16) & 0xFF);
}

ColorRef TextToColor(std::u16string_view text) {
  std::u16string_view red = text;
  std::u16string_view green;
  std::u16string_view blue;
  if (TakeUntil(text, u',', red)) {
    green = text;
    if (TakeUntil(text, u',', green)) blue = text;
  }
  const auto low8 = [](std::u16string_view part) {
    return static_cast<uint8_t>(static_cast<unsigned>(WideToIntLenient(part)) & 0xFF);
  };
  return MakeColorRef(low8(red), low8(green), low8(blue));
}

bool ParseFourColors(std::u16string_view text, ColorRef& first, ColorRef& second,
                     ColorRef& third, ColorRef& fourth) {
  ColorRef* outs[] = {&first, &second, &third};
  for (ColorRef* out : outs) {
    std::u16string_view part;
    if (!TakeUntil(text, u';', part)) return false;
    *out = TextToColor(part);
  }
  fourth = TextToColor(text);
  return true;
}

bool IsAllDigits(std::u16string_view text) { return AllDigits(text); }
bool IsAllDigits(std::string_view text) { return AllDigits(text); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1970 || year > 3000 || month < 1 || month > 12) return false;
  // Every fourth year has a February 29 here, the years 2100, 2200, ...
  // included: callers that need the calendar's own rule use DaysInMonth.
  const int days = month == 2 ? (year % 4 == 0 ? 29 : 28) : DaysInMonth(year, month);
  return day >= 1 && day <= days && hour >= 0 && hour < 24 && minute >= 0 && minute < 61 && second >= 0 &&
         second < 61;
}

int32_t AbsInt(int32_t n) { return n < 0 ? ApplySign(n, 1) : n; }

int32_t ApplySign(int32_t n, int flag) {
  // Negation through unsigned arithmetic, so INT32_MIN wraps instead of overflowing.
  return flag == 1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n;
}

int IsNegative(int32_t n) { return n < 0 ? 1 : 0; }

}  // namespace taruvo
