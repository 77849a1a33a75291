// Numbers, colours and date checks in settings text. Numbers go through
// std::to_chars/from_chars rules of our own, never the C locale.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

// A colour as stored in settings and used by the windows: red in the low
// byte, then green, then blue.
using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return red | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}

// The leading decimal number of a text: leading white space skipped, an
// optional sign, then digits up to the first other character. Empty or
// non-numeric text gives 0; values beyond int range are clamped to it.
int WideToIntLenient(std::u16string_view text);

// Decimal text of an unsigned 32-bit number.
std::u16string FormatUnsigned(uint32_t n);
// Decimal text of a signed number ("-" before a negative one).
std::u16string DecimalText(long long value);

// The text of an integer in the given base (lower-case letters past 9, a
// '-' before a negative value), with zeros put in front up to `width`
// characters. Through std::to_chars: no locale changes it.
template <std::integral T>
std::string PaddedString(T n, std::size_t width, int base = 10) {
  char digits[72];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, n, base).ptr);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}
// The decimal text of an integer.
template <std::integral T>
std::string DecimalString(T n) {
  return PaddedString(n, 0);
}
// The same two as UTF-16 text.
template <std::integral T>
std::u16string PaddedText(T n, std::size_t width, int base = 10) {
  const std::string text = PaddedString(n, width, base);
  return std::u16string(text.begin(), text.end());
}
template <std::integral T>
std::u16string DecimalText(T n) {
  return PaddedText(n, 0);
}

// "red,green,blue" in decimal.
std::u16string ColorToText(ColorRef color);
// Red before the first comma, green and blue split at the next; a missing
// component is 0; each is read with WideToIntLenient and cut to its low 8 bits
// (so 300 gives 44).
ColorRef TextToColor(std::u16string_view text);

// Four colours separated by semicolons, converted with TextToColor into the
// outputs in order. True only when all four parts were there (three
// semicolons); outputs for parts found before a missing semicolon are set.
[[nodiscard]] bool ParseFourColors(std::u16string_view text, ColorRef& first, ColorRef& second,
                                   ColorRef& third, ColorRef& fourth);

// Non-empty and only 0-9.
bool IsAllDigits(std::u16string_view text);
bool IsAllDigits(std::string_view text);

// Year 1970-3000, month 1-12, a day of that month (February has 29 days in
// every year divisible by 4), hour below 24, minute and second below 61.
// Callers that must refuse a minute or second of 60 check that themselves.
bool IsValidDateTime(int year, int month, int day, int hour, int minute, int second);
// Days in a month of the Gregorian calendar; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// Sign helpers of the stored records; INT32_MIN stays INT32_MIN.
int32_t AbsInt(int32_t n);
// n negated when flag is 1, else n.
int32_t ApplySign(int32_t n, int flag);
// 1 when n is negative, else 0.
int IsNegative(int32_t n);

}  // namespace taruvo
