// Member numbers and their id texts.
#include "migrate/MemberIds.h"

#include "foundation/text/MailAddressText.h"
#include "foundation/text/MailText.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// Converts member numbers to id texts and back. The three letters are a base-26 number that counts
// steps of 100000, and the five digits are the remainder, so both directions must use the same
// weights.
constexpr uint32_t kPerLetter = 100000;

int LetterValue(char c) { return c >= 'a' && c <= 'z' ? c - 'a' : c - 'A'; }

}  // namespace

std::string MemberNumberToIdText(uint32_t number) {
  if (number >= kMemberNumberLimit) return std::string(kUnknownMemberIdText);
  std::string text(8, '0');
  // For 1234567 the quotient by 100000 is 12, which gives "AAM", and the remainder gives "34567".
  text[0] = static_cast<char>('A' + number / (kPerLetter * 26 * 26) % 26);
  text[1] = static_cast<char>('A' + number / (kPerLetter * 26) % 26);
  text[2] = static_cast<char>('A' + number / kPerLetter % 26);
  uint32_t digits = number % kPerLetter;
  for (int i = 7; i >= 3; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  return text;
}

int32_t IdTextToMemberNumber(std::string_view text) {
  const std::string folded = FullWidthToHalfWidthAnsi(text);
  // The length is judged after folding, since a full-width character takes two bytes in code page
  // 932.
  if (folded.size() != 8) return -1;
  // Must come before the form check, which would turn the unknown member's -2 into -1.
  if (folded == kUnknownMemberIdText) return -2;
  if (!IsMemberIdText(folded)) return -1;
  uint32_t number = 0;
  for (size_t i = 0; i < 3; ++i) number = number * 26 + static_cast<uint32_t>(LetterValue(folded[i]));
  uint32_t digits = 0;
  for (size_t i = 3; i < 8; ++i) digits = digits * 10 + static_cast<uint32_t>(folded[i] - '0');
  // The largest result, 1757599999, still fits an int32_t.
  return static_cast<int32_t>(number * kPerLetter + digits);
}

bool IsMemberIdText(std::string_view bytes) { return IsMemberIdForm(bytes); }

bool IsAcceptableMemberIdAnswer(std::u16string_view answer) {
  return answer.size() == 8 && IsMemberIdText(Utf16ToCp932(answer));
}

}  // namespace taruvo
