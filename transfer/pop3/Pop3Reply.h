// Reading POP3 replies: the status test and the lines of UIDL and LIST
// answers, a UIDL taken byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// Working flags of one dialogue; the values are the server-mail item flags.
inline constexpr uint32_t UIDL_DOWNLOAD_NOW = 0x2;
inline constexpr uint32_t UIDL_FETCH_AS_NEW = 0x4;
inline constexpr uint32_t UIDL_DELETE_NOW = 0x10;
inline constexpr uint32_t UIDL_WHOLE = 0x4000;
inline constexpr uint32_t UIDL_NEW = 0x8000;

// One line of the server's UIDL answer during one dialogue.
class CUIDLItem {
 public:
  virtual ~CUIDLItem() = default;
  // The message number as listed: a signed 32-bit value in these bits, sent
  // back as such (MessageNumberText).
  uint32_t Number = 0;
  std::string UIDL;
  uint32_t Flags = 0;
  // From LIST, in bytes. Wider than a 32-bit count, so that a mail too large
  // to store is recognised as such before it is fetched.
  int64_t Size = 0;
  // The item was listed as gone but its UIDL came back: decided after LIST.
  bool Reused = false;
};

// The largest size a LIST line can give (1 TiB); larger values are held at it.
inline constexpr int64_t kMaxListedSize = int64_t{1} << 40;

using CUIDLArray = std::vector<std::unique_ptr<CUIDLItem>>;

// "+OK" with ASCII letters folded to upper case, at the start of the reply.
bool IsPositiveReply(std::string_view reply);

// The longest UIDL the server-mail list keeps (a server may give 70 bytes):
// at the most mails a listing may hold, two accounts of such UIDLs still fit
// INSERVER.DAT's bound.
inline constexpr size_t kMaxUidlBytes = 256;

// Whether the server-mail list and the stored mail can keep the UIDL so that
// it reads back as the same bytes: at most kMaxUidlBytes and no CR. A mail
// whose UIDL is not is left on the server.
bool IsStorableUidl(std::string_view uidl);

// One answer line: number and UIDL (sizeList false) or number and size.
// Null when a token is missing or the first is not wholly a signed 32-bit
// decimal number. Tokens end at a space or a TAB; the UIDL is the second
// token byte for byte (a POP3 line ends at LF, so it never holds one).
std::unique_ptr<CUIDLItem> ParseListLine(std::string_view line, bool sizeList);

// "retr %d": the message number as the signed value the server listed.
std::string MessageNumberText(uint32_t number);

// A reply line as the dialogue reads it: every NUL byte becomes a space, so
// in an answer line it ends a token like any blank.
void BlankNulBytes(std::string& line);

// The reply as text for a message: NUL bytes become spaces, then code page 932.
std::u16string ReplyText(std::string_view reply);

}  // namespace taruvo
