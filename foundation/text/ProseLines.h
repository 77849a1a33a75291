// The lines of a message or a note of the program's own, for a box as wide
// as its text: a paragraph that fits stands on one line; a longer one breaks
// after a sentence or a clause (。、), at a space or where a word begins,
// never where the line-breaking sets forbid, never inside a word while
// another place will do, and never leaves a line of one or two characters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// The width of a piece of one line, in the caller's unit (pixels).
using ProseWidth = std::function<int(std::u16string_view)>;

// The text's lines for lines at most `maxWidth` wide. A line break in the
// text ("\n", "\r\n") always ends a line, and an empty line stays; spaces
// where a line was broken are dropped. A piece that fits nowhere (a long
// path) is broken between characters as a last resort.
std::vector<std::u16string> BreakProse(std::u16string_view text, int maxWidth, const ProseWidth& width);

// The kind of a character as the breaking sees words: two neighbours of one
// kind (kana of one script, ideographs, letters and digits) lie in a word.
enum class ProseKind { kHiragana, kKatakana, kIdeograph, kAlphanumeric, kSpace, kOther };
ProseKind KindOfProseChar(char16_t c);

}  // namespace taruvo
