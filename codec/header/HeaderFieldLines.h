// The line level of mail headers that every header consumer shares: field
// names, folded fields, single-line look-ups and the comparison of names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// Raw header lines, one physical line per element, without line ends;
// continuation lines begin with a blank or a tab.
using HeaderLines = std::vector<std::string>;

// Reads the field name at the cursor: the characters up to the first NUL,
// blank, tab or colon. Fails when there are none, or when after them and any
// blanks or tabs the next character is not a colon. On success `name` holds
// the name and the cursor stands just behind the colon; on failure the cursor
// stands where reading stopped. ("From x" without a colon is no field.)
[[nodiscard]] bool ReadHeaderFieldName(std::string_view& cursor, std::string_view& name);
[[nodiscard]] bool ReadHeaderFieldName(std::u16string_view& cursor, std::u16string_view& name);

// The logical field that begins at lines[index], continuation lines joined:
// each continuation loses its leading blanks and tabs and is appended after
// one blank, also when it begins with an encoded word (the header decoder
// drops white space between two encoded words, and only there). The field ends at the end of the
// array, an empty line or a line that does not begin with a blank or tab;
// `next` receives the index of that line. index must be below lines.size().
std::string UnfoldHeaderField(const HeaderLines& lines, size_t index, size_t& next);

// The value of a UTF-16 header line when its field name equals `name`
// (ASCII letters without regard to case); one blank or tab behind the colon
// is skipped. Empty optional when the name differs or there is no colon.
std::optional<std::u16string_view> FindHeaderField(std::u16string_view line,
                                                   std::u16string_view name);

// True when text begins with prefix, ASCII letters compared without regard to case.
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// True when both are equal, ASCII letters compared without regard to case.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

// For a whole field, name included: true when its name is `name` (ASCII
// letters without regard to case); `value` is then what follows the colon
// and one blank or tab, up to the first NUL.
[[nodiscard]] bool ReadNamedFieldValue(std::string_view field, std::string_view name,
                                       std::string_view& value);

// Removes one blank or tab at the front of a field value, if there is one.
std::string_view SkipOneBlank(std::string_view value);

// Keeps only the Subject, From, Reply-To, To, Cc, Bcc, Received, Date and
// Message-ID fields with their continuation lines, in order; the duplicate
// detection of the store compares mails by what is left. A field whose name
// only begins like one of them (Received-SPF, Toll) is dropped.
void KeepDuplicateKeyHeaderLines(HeaderLines& lines);

}  // namespace taruvo
