// Decoding a mailto: URL (RFC 6068 style, as browsers and desktops hand it
// over) into the fields of a new mail. A request only fills in a send
// dialog; it never sends anything by itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// The URL decoding: "+" becomes a blank, "%" and two hexadecimal digits
// (either case) the byte they give; a "%" without two digits after it, and
// every other byte, is copied unchanged.
std::string UrlDecodeBytes(std::string_view text);

// One name=value pair of a URL's query, both URL-decoded, in query order.
struct NAMEVALUE {
  std::string name;
  std::string value;
};

// Splits a query at every "&"; the first "=" of a piece divides name from
// value. Pieces without "=" or with an empty name are dropped.
std::vector<NAMEVALUE> SplitUrlQuery(std::string_view query);

// A header line of the new mail: its name as the URL wrote it ("to",
// "Subject", ...) and its value on one line.
struct MailtoHeader {
  std::u16string name;
  std::u16string value;
};

struct MailtoDraft {
  // The URL-decoded address part read as code page 932, for link actions.
  std::u16string address;
  // "To" with the address part first, then every To, Cc, Bcc and Subject
  // pair in query order (a Bcc is shown like the others).
  std::vector<MailtoHeader> headers;
  // The Body pairs joined in order; line ends kept.
  std::u16string body;

  // The draft header text these fields make: one "name: value" line each,
  // an empty line, then the body; lines end with CR LF.
  std::u16string DraftText() const;
};

enum class MailtoResult {
  kDecoded,
  kCancelled,  // the user cancelled a charset choice
  kRefused,    // the URL holds a NUL byte (%00)
};

// Decodes the text after "mailto:". Only To, Cc, Bcc, Subject and Body
// (names in any case) are taken; other names are ignored. The charset of the
// address, and then of the header values and body together, is detected;
// with askAlways (the setting URLDecodeAlwaysUI) or an uncertain guess the
// user is asked through CurrentCharsetChooser(). CR and LF in header values
// become blanks, also where the charset conversion makes them.
[[nodiscard]] MailtoResult ParseMailtoUrl(std::u16string_view text, bool askAlways, MailtoDraft& draft);

}  // namespace taruvo
