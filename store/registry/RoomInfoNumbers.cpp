// Decimal fields of ROOMINFO.DAT.
#include "store/registry/RoomInfoNumbers.h"

#include "foundation/text/NumberText.h"

namespace taruvo {

// Parses and formats the decimal fields. TakeRoomInfoNumber works on a copy of the view and moves
// the caller's only on success, so successive calls can walk a line of several numbers;
// RoomInfoNumber wraps it for single values.
std::optional<int64_t> TakeRoomInfoNumber(std::u16string_view& text) {
  std::u16string_view rest = text;
  while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t')) rest.remove_prefix(1);
  bool negative = false;
  if (!rest.empty() && (rest.front() == u'-' || rest.front() == u'+')) {
    negative = rest.front() == u'-';
    rest.remove_prefix(1);
  }
  if (rest.empty() || rest.front() < u'0' || rest.front() > u'9') return std::nullopt;
  // Ten billion is beyond every 32-bit value; stop growing there.
  constexpr int64_t kCeiling = 10'000'000'000;
  int64_t value = 0;
  while (!rest.empty() && rest.front() >= u'0' && rest.front() <= u'9') {
    // Later digits are consumed but not added: 123456789012 gives 12345678901.
    if (value < kCeiling) value = value * 10 + (rest.front() - u'0');
    rest.remove_prefix(1);
  }
  text = rest;
  return negative ? -value : value;
}

// Text after the number is ignored, so "12abc" gives 12.
int64_t RoomInfoNumber(std::u16string_view text) { return TakeRoomInfoNumber(text).value_or(0); }

std::u16string FormatRoomInfoNumber(int64_t value) { return DecimalText(value); }

}  // namespace taruvo
