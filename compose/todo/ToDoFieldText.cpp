// TODOLIST.DAT's value forms.
#include "compose/todo/ToDoFieldText.h"

#include <limits>

namespace taruvo {
namespace {

size_t SkipToDoBlanks(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
  return i;
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Sign and digits from position i; nullopt without a digit.
std::optional<int64_t> ReadSignedDecimal(std::u16string_view text, int64_t low, int64_t high) {
  size_t i = SkipToDoBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
  // Accumulated as a negative number, which holds the lowest value too.
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const int digit = text[i] - u'0';
    if (saturated) continue;
    // Tests before multiplying, so the step below cannot overflow. With the digit 8 the limit is
    // -922337203685477580, which still yields the lowest value exactly; with 9 it is one nearer
    // zero and the number saturates.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? low : high;
  if (!negative) {
    // Compared while still negative, because the lowest 64-bit value has no positive counterpart
    // to negate to. For the 32-bit range, 2147483648 ends here as 2147483647.
    if (value < -high) return high;
    return -value;
  }
  return value < low ? low : value;
}

}  // namespace

uint32_t ReadToDoDecimal(std::u16string_view text) {
  const std::optional<int64_t> value =
      ReadSignedDecimal(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // Going through the signed type maps -1 to 0xFFFFFFFF, while 4294967295 saturates to 0x7FFFFFFF.
  return value ? static_cast<uint32_t>(static_cast<int32_t>(*value)) : 0;
}

uint32_t ReadToDoHex(std::u16string_view text) {
  size_t i = SkipToDoBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && i + 2 < text.size() &&
      HexDigitValue(text[i + 2]) >= 0) {
    i += 2;
  }
  uint64_t value = 0;
  for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexDigitValue(text[i]));
    // Checked after each digit, so value stays below 2^36 and cannot wrap however long the input
    // is. Leading zeros do no harm.
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  const uint32_t result = static_cast<uint32_t>(value);
  // The negation wraps modulo 2^32, so -1 gives 0xFFFFFFFF.
  return negative ? static_cast<uint32_t>(0u - result) : result;
}

std::optional<int64_t> ReadToDoInt64(std::u16string_view text) {
  return ReadSignedDecimal(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::u16string CleanToDoValue(std::u16string_view value) {
  std::u16string out(value);
  for (char16_t& c : out) {
    if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) c = u' ';
  }
  return out;
}

std::u16string ToDoHexText(uint32_t value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string out(8, u'0');
  // Filled from the right, lowest four bits first, so 0x1A becomes 0000001A.
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 15];
  return out;
}

}  // namespace taruvo
