// The head of a mail of the legacy PC-communication service, stored as the
// service showed it (fixed columns or keyword lines in code page 932), read
// into the few values an Internet header would give: the sender (or, for
// sent mail, the recipients), a display name, the two-byte mark field, the
// title and a return address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

struct PcCommHead {
  // In Internet form (NormalizeAddressList); for sent mail a comma-separated list.
  std::u16string address;
  std::u16string name;
  // Code page 932 bytes as stored.
  std::string mark;
  std::string title;
  // The account address, or the return address of a forwarding line.
  std::u16string returnAddress;
};

// Mode of the parse: the sender, or the address a reply goes to (a gateway
// mail's "Reply-To: " line then counts).
enum class PcCommHeadMode { Sender = 0, ReplyTarget = 1 };

// The mail-gateway prefix among the service's gateway prefixes.
std::u16string_view PcCommMailGatewayPrefix();

// The bytes of a code page 932 line from column, at most count of them, on
// character boundaries: a start on the second byte of a double-byte
// character moves past it, an end inside one moves back before it.
std::string_view CutColumns(std::string_view line, size_t column, size_t count = std::string_view::npos);

// Parses the article's bytes after its internal lines (text, at most the
// article's remaining length) for a record of recordLength bytes with the
// given flags and kind. head.returnAddress should hold the account address.
// Columns count code page 932 bytes, but a cut never splits a double-byte
// character: a field that starts on a second byte starts after it, one that
// ends inside a character ends before it. Values never keep a line end.
// The title comes from the head's fixed place (the third line of a listing,
// the "SUB:" line of a sent copy, the listing line of a notice, the third
// line after the opening of a received head); where that place is missing
// or too short, head.title is left as the caller set it.
// False only for a listing or notice head shorter than 76 bytes, with
// fewer than its lines, or with one of its lines running past the article's
// end (logGoesOn: the log holds more after text, and text ends without a
// LF); head may then hold part of the values. The other forms read such a
// line up to the article's end.
[[nodiscard]] bool ParsePcCommHead(std::string_view text, uint32_t recordLength, uint32_t flags, uint16_t kind,
                                   PcCommHeadMode mode, PcCommHead& head, bool logGoesOn = false);

// The most bytes of an article that the head parser reads.
constexpr uint32_t kPcCommHeadReadLimit = 1u << 20;

// Seeks the open text log to the article, reads its internal lines (the
// account becomes head.returnAddress; the internal header length is cached
// as SeekToMail does) and parses the head from at most kPcCommHeadReadLimit
// bytes, never past the article's end or the log's. File errors raise
// CFileException.
[[nodiscard]] bool ParsePcCommMailHeader(CXXFile& log, MAILADDATA& record, PcCommHeadMode mode, PcCommHead& head);

}  // namespace taruvo
