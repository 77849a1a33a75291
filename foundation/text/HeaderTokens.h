// The RFC 822 token reader that every parser of structured header values
// shares (dates, addresses, MIME fields). Works on raw header bytes.
#pragma once

#include <string_view>

namespace taruvo {

// The specials of the address grammar: " ( ) , . / : ; < > @ [ \ ]
// Bytes of 0x80 and above are never special.
bool IsAddressSpecial(char c);

// White space for the token reader: every byte from 0x01 to 0x20, and 0x7F.
bool IsHeaderTokenSpace(char c);

// Reads the next token of a header value and moves `cursor` just behind it.
// Returns false at the end of the text (and leaves `token` unchanged).
// A NUL byte ends the text, as it would in a C string: no token reaches it,
// and once the cursor stands on it the next call returns false and leaves
// the cursor empty.
//
// - skipComments: "(...)" comments, nested, with backslash escapes, are
//   skipped like white space (an unterminated comment runs to the end);
//   when false, "(" is an ordinary one-byte special.
// - quotedStrings: a double-quoted string is one token, quotes and escapes
//   left as they stand (an unterminated string runs to the end); when false,
//   the double quote is a one-byte special.
// Every other special is a token of one byte; anything else is an atom that
// runs to the next white space, special or end. The specials are those of
// the address grammar unless `isSpecial` names another set (the MIME
// parsers pass the tspecials of RFC 2045, in which a dot is no special).
// `token` views into the text `cursor` viewed.
bool NextHeaderToken(std::string_view& cursor, std::string_view& token, bool skipComments,
                     bool quotedStrings, bool (*isSpecial)(char) = IsAddressSpecial);

}  // namespace taruvo
