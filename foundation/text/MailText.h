// Routines that know mail text: reply subjects, quoting, the commands that
// end a typed text and folding of full-width ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// "Re: " and the subject without its leading reply markers (Re:, Re^2:,
// RE*3:, Re**:, ... each with one blank after it); a marker whose number is
// not followed by a colon stays, and so does everything after it.
std::u16string MakeReplySubject(std::u16string_view subject);

// Re-flows text into lines of at most a number of cells. The Unicode text
// layer supplies one that knows the line-breaking rules and links.
class QuoteRewrapper {
 public:
  virtual ~QuoteRewrapper() = default;
  // The lines of text re-flowed to at most columns cells each; with keepLinks
  // no break falls inside a URL or a mail address.
  virtual std::vector<std::u16string> Wrap(std::u16string_view text, std::size_t columns,
                                           bool keepLinks) const = 0;
  // The width of the quote mark in the columns Wrap counts (the reference
  // measurer's unless the rewrapper measures in another).
  virtual std::size_t MarkColumns(std::u16string_view quoteMark) const;
};

// Lines are re-flowed to this many cells minus the width of the quote mark.
constexpr std::size_t kQuoteWrapColumns = 79;

// Replaces out with every line of text (CR LF, CR or LF ends one; a final
// line end adds no empty line) as the quote mark, the line with NUL as space,
// and CR LF. With a rewrapper the lines are re-flowed first; without one
// they are kept as they are. Always true.
bool QuoteTextLines(std::u16string& out, std::u16string_view text, std::u16string_view quoteMark,
                    const QuoteRewrapper* rewrapper, bool keepLinks);

// True when the line, up to a NUL, CR or LF that must follow directly, is
// "..", "/E", "/EX", "//" or "/POST"; periods, slashes and letters may be
// full-width, letters of either case. Anything after it, even a blank, makes
// it false.
bool IsTextEndCommand(std::u16string_view line);

// Full-width forms of ASCII 0x20-0x7E (U+3000, U+FF01-U+FF5E, with U+201D for
// the double quote, U+2019 for the apostrophe and U+FFE5 for the backslash)
// replaced by ASCII; U+FF02, U+FF07 and U+FF3C are not folded.
std::u16string FullWidthToHalfWidth(std::u16string_view text);
// The same on cp932 text: a double-byte character of the table becomes one
// ASCII byte; other characters, and a lead byte at the very end, are copied.
std::string FullWidthToHalfWidthAnsi(std::string_view text);

}  // namespace taruvo
