// The words of a match expression: splitting the text into tokens, telling
// operators from strings, and the quoting of literal strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

enum class MatchToken { Open = 0, Close = 1, And = 2, Or = 3, Not = 4, String = 5 };

// Blanks (TAB, LF, CR, space, U+3000) separate tokens; a quoted token runs
// to the quotation mark (U+0022 or U+201D) that closes it, doubled marks
// inside belonging to it, and keeps its marks; ( ) （ ） stand alone.
std::vector<std::u16string> TokenizeMatchExpression(std::u16string_view text);
// AND, OR and NOT in any case and width; a quoted token is always a string.
MatchToken ClassifyMatchToken(std::u16string_view token);
// The literal text of a token: a quoted one without its marks, each doubled
// mark giving one (the second).
std::u16string UnquoteMatchToken(std::u16string_view token);
// The text in U+0022 marks, each mark inside (of either kind) written twice.
std::u16string QuoteMatchPattern(std::u16string_view text);

}  // namespace taruvo
