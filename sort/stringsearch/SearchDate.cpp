#include "sort/stringsearch/SearchDate.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/text/MailText.h"

namespace taruvo {

namespace {

// A decimal number read to the text's end: blanks before it and a sign are
// allowed; a number past the range of int stops at its end, as the C
// library's reading does.
bool ReadSearchDatePart(std::u16string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return false;
  constexpr int64_t kMost = std::numeric_limits<int>::max();
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - u'0'), kMost + 1);
  }
  value = static_cast<int>(negative ? -magnitude : std::min(magnitude, kMost));
  return true;
}

}  // namespace

bool ParseSearchDate(std::u16string_view text, SearchDate& date) {
  date = SearchDate{};
  // Full-width digits are not in the folding of ASCII marks, so they are
  // folded here.
  std::u16string folded = FullWidthToHalfWidth(text);
  for (char16_t& c : folded) {
    if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(c - u'０' + u'0');
    if (c == u'／') c = u'/';
  }
  if (folded.empty()) return true;
  const size_t first = folded.find(u'/');
  if (first == std::u16string::npos) return false;
  const size_t second = folded.find(u'/', first + 1);
  if (second == std::u16string::npos) return false;
  const std::u16string_view all(folded);
  SearchDate read;
  if (!ReadSearchDatePart(all.substr(0, first), read.year) ||
      !ReadSearchDatePart(all.substr(first + 1, second - first - 1), read.month) ||
      !ReadSearchDatePart(all.substr(second + 1), read.day)) {
    return false;
  }
  if (read.year < 100) read.year += read.year < 80 ? 2000 : 1900;
  if (read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31) return false;
  date = read;
  return true;
}

int CompareSearchDates(const SearchDate& a, const SearchDate& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

}  // namespace taruvo
