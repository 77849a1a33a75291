// Reading the numbers of the account pages.
#include "transfer/accounts/AccountNumberText.h"

#include "foundation/text/NumberText.h"

namespace taruvo {

std::optional<int32_t> WholeDecimal(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  // Only a truly empty text counts as 0; one made of blanks alone is refused.
  if (i == text.size()) return text.empty() ? std::optional<int32_t>(0) : std::nullopt;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    // Allows one more than INT32_MAX so that -2147483648 can be read before its sign is applied.
    // Stopping here also keeps a long row of digits from overflowing the 64-bit value.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  value = negative ? -value : value;
  // Refuses 2147483648 without a minus, which the loop let through.
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Accepts what WholeDecimal refuses: "25x" gives 25 here.
int32_t LenientNumber(std::u16string_view text) { return WideToIntLenient(text); }

}  // namespace taruvo
