// The one-line description of a sorting rule that the rule list shows, and
// the checks the rule editor runs on a condition's text.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

class CMailSortData;

// "対象:受信メール,送信メール  自アカウント:…  …→destination".
std::u16string DescribeSortRule(const CMailSortData& rule);

// Whether the text compiles as a condition (case and width folded, blanks
// ignored); false with the parser's message in error.
bool CheckSortCondition(std::u16string_view text, std::u16string& error);

}  // namespace taruvo
