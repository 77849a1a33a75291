// Splitting texts into lines and lists and joining them again; command-line
// tokens and quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// Empties lines and fills it with the lines of text: CR LF, CR and LF each
// end a line; empty lines in the middle stay; a final line end adds no empty
// last line; an empty text gives no line.
void SplitLinesInto(std::vector<std::u16string>& lines, std::u16string_view text);
// The same for cp932 text (CR and LF never occur inside a double-byte character).
void SplitAnsiLines(std::vector<std::string>& lines, std::string_view text);

// Empties items; takes the text before the first comma as an item and goes on
// behind it; when the rest holds no comma, or begins with one, the whole rest
// is the last item. An empty text gives no item.
void SplitCommaList(std::u16string_view text, std::vector<std::u16string>& items);

// Every element followed by the separator, the last one too.
std::u16string JoinLines(const std::vector<std::u16string>& lines, std::u16string_view separator);
std::string JoinAnsiLines(const std::vector<std::string>& lines, std::string_view separator);
// All elements without separator.
std::u16string ConcatStrings(const std::vector<std::u16string>& items);
// Every CR and every LF replaced by one space (CR LF gives two spaces).
std::string JoinLinesWithSpaces(std::string_view text);

// The next line at the front of text; CR LF, CR or LF ends it and is
// consumed with it. False when text is empty; a last line without a line end
// is returned.
[[nodiscard]] bool NextLine(std::u16string_view& text, std::u16string& line);

// A copy in which every LF not preceded by CR and every CR not followed by
// LF becomes CR LF.
std::u16string ToCrLfText(std::u16string_view text);

// From position, skips blanks and tabs; a token starting with a double
// quote runs to the next double quote (quotes removed, position behind the
// closing one, or at the end when there is none); otherwise it runs to the
// next blank or tab. An exhausted line gives an empty token.
void NextCommandLineToken(std::u16string_view commandLine, std::u16string& token,
                          std::size_t& position);

// quote, the text with every quote doubled, quote.
std::u16string EncloseInQuotes(std::u16string_view text, char16_t quote);

}  // namespace taruvo
