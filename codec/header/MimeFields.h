// The MIME fields of a header or a body part: Content-Type with its
// parameters, Content-Transfer-Encoding and Content-Disposition, read from
// raw header bytes into a CMailHeaderInfo. A NUL ends the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codec/header/CMailHeaderInfo.h"

namespace taruvo {

// The tspecials of RFC 2045: ( ) < > @ , ; : \ " / [ ] ? =
constexpr bool IsMimeTspecial(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':':
    case '\\': case '"': case '/': case '[': case ']': case '?': case '=':
      return true;
    default:
      return false;
  }
}

// Reads the next token and moves the cursor behind it; false at the end of
// the text. White space (0x01-0x20, 0x7F) is skipped, and "(...)" comments
// too when skipComments is set. A quoted string is one token, quotes and
// escapes left as written; a tspecial is a token of one byte; anything else
// runs to the next white space, tspecial or end (so a dot belongs to it).
bool NextMimeToken(std::string_view& cursor, std::string_view& token, bool skipComments = false);

struct MimeParameter {
  std::string name;     // as written; for a joined RFC 2231 parameter its base name
  std::string value;    // quotes removed; for an RFC 2231 parameter the decoded bytes
  std::string charset;  // the character set an RFC 2231 value named, else empty

  friend bool operator==(const MimeParameter&, const MimeParameter&) = default;
};

// Appends the parameters found from the cursor on; the cursor stands at or
// before the ";" that opens them. Each parameter is a name, a separator
// (normally "=") and a value: a quoted string, or an unquoted run up to the
// next white space or ";" (so "boundary=----=_Part_1" stays whole; an
// unquoted "name" or "filename" runs on over blanks to ";" or the end,
// trailing blanks trimmed); a ";" where a name, separator or value should
// be drops that parameter. RFC 2231 parameters (name*=,
// name*0=, name*0*=, name*1*= ...) are joined and decoded into one entry
// under their base name, which then replaces any plain parameter of that
// name; incomplete section runs are kept as written.
void ParseMimeParameters(std::string_view& cursor, std::vector<MimeParameter>& params);

// The first parameter of that name (ASCII letters without regard to case), or null.
const MimeParameter* FindMimeParameter(const std::vector<MimeParameter>& params,
                                       std::string_view name);

// Each takes the whole unfolded field, name included, and is false when the
// name differs; each sets only what the field gives, so a later field parsed
// over the same record overwrites just that. Content-Type: type and subtype,
// then by type: message/partial's id, number and total (isPartial only with
// an id and a number other than 0); multipart's boundary; otherwise charset
// and the file name (name, filename). Always true for a matching name, even
// without a value.
[[nodiscard]] bool ParseContentType(CMailHeaderInfo& header, std::string_view field);
// transferEncoding = the first MIME token unquoted; false when the value has none.
[[nodiscard]] bool ParseContentTransferEncoding(CMailHeaderInfo& header, std::string_view field);
// disposition = the first MIME token unquoted; filename and name set the file name.
[[nodiscard]] bool ParseContentDisposition(CMailHeaderInfo& header, std::string_view field);

}  // namespace taruvo
