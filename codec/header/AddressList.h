// RFC 822 address lists (From, To, Cc, Reply-To...): the tokenizer they all
// share, the parser into ADDRESS_NAME records, the splitter into element
// texts, and the quoting of display names. Each operation comes in a UTF-16
// form and a byte form over raw header bytes (bytes of 0x80 and above are
// ordinary atom bytes there).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// One parsed address.
struct ADDRESS_NAME {
  // The display name decoded; the parsers leave it empty, the header parser
  // fills it by decoding rawDisplayName with the mail's character set.
  std::u16string displayName;
  // The addr-spec without angle brackets, blanks and comments.
  std::u16string address;
  // The display name as raw header bytes (code page 932 for the UTF-16 form),
  // before any decoding of encoded words; empty when there is none.
  std::string rawDisplayName;

  friend bool operator==(const ADDRESS_NAME&, const ADDRESS_NAME&) = default;
};

// The next token at the cursor, which moves behind it; empty at the end.
// A token is a run of blanks and tabs, a comment "(...)" (nested, with
// backslash escapes), a domain literal "[...]" when `previous` is exactly "@",
// a quoted string, one special character, or an atom running to the next
// blank, tab or special. Unterminated comments, literals and strings run to
// the end of the text. Joining all tokens gives the text back.
std::u16string_view NextAddressToken(std::u16string_view& cursor, std::u16string_view previous);
std::string_view NextAddressToken(std::string_view& cursor, std::string_view previous);

// Appends one entry per address of the list; never clears `out`. Group names
// are dropped, an element without an address gives no entry. The UTF-16 form
// sets rawDisplayName to the name in code page 932; the byte form reads the
// address as code page 932 (as UTF-8 when its 8-bit bytes form valid UTF-8)
// and keeps the name's bytes. A NUL ends the text.
void ParseAddressList(std::u16string_view text, std::vector<ADDRESS_NAME>& out);
void ParseAddressList(std::string_view text, std::vector<ADDRESS_NAME>& out);

// Appends the text of each comma-separated element unchanged, blanks kept:
// an empty text gives one empty element, a trailing comma an empty last one.
// Commas inside quoted strings and comments do not split; commas inside angle
// brackets do; colons and semicolons are ordinary.
void SplitAddressList(std::u16string_view text, std::vector<std::u16string>& out);
void SplitAddressList(std::string_view text, std::vector<std::string>& out);

// The text in double quotes, a backslash put before every backslash and
// double quote ("" for an empty text).
std::u16string QuoteString(std::u16string_view text);
std::string QuoteString(std::string_view text);

// For a text of at least two characters that begins and ends with a double
// quote: escapes resolved (a backslash at the very end is dropped) and every
// unescaped double quote removed, inner ones too. Other texts unchanged.
std::u16string UnquoteString(std::u16string_view text);
std::string UnquoteString(std::string_view text);

// For a text of at least two characters in parentheses: what is between
// them, backslash escapes resolved. Other texts unchanged.
std::u16string UnwrapComment(std::u16string_view text);
std::string UnwrapComment(std::string_view text);

// QuoteString of the bytes when they hold an address special (see
// IsAddressSpecial), else the bytes unchanged. Blanks alone and bytes of 0x80
// and above never cause quoting.
std::string QuoteIfSpecial(std::string_view text);

}  // namespace taruvo
