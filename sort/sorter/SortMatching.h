// Matching one work item against compiled rules: the texts an expression
// is evaluated on, the header-field conditions over raw and cached header
// lines, and the first rule that holds. Any thread; reads only the rule and
// the item.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sort/sorter/CMailInfoForSort.h"
#include "sort/sorter/CMailSortParam.h"

namespace taruvo {

class CAMBForSearch;

// The expression on the UTF-16 text, else the bytes; false for a pair
// with no text, also for a negated expression.
bool EvaluateSortText(const CTSPItem& expression, const SortTextPair& text);
// On the block's text, or its spill file when it spilled; false without a
// block or when the spill file cannot be read.
bool EvaluateSortBlock(const CTSPItem& expression, CAMBForSearch* block);
// The picked lines of the named fields (all lines without names), unfolded
// and decoded, line ends as U+007F. No expression: true; no lines: false.
bool MatchRawHeaderFields(const std::vector<std::string>& lines, const std::vector<std::string>& names,
                          const CTSPItem* expression);
// Each line of a named field, then U+007F (a line of two names twice).
// Without names nothing is picked and the expression sees an empty text.
bool MatchCachedHeaderFields(const std::vector<std::u16string>& lines, const std::vector<std::u16string>& names,
                             const CTSPItem* expression);
// The peer address (received: first Reply-To, else first From; sent: every
// To, Cc and Bcc address followed by ",") and the trimmed first Subject,
// each filled only when wanted.
void CollectCachedHeaderTexts(const std::vector<std::u16string>& lines, bool sent, bool wantPeer, bool wantSubject,
                              SortTextPair& peer, SortTextPair& subject);
// Whether the rule holds for the item.
bool MatchSortParam(const CMailSortParam& rule, CMailInfoForSort& item);

}  // namespace taruvo
