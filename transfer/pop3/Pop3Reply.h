// Reading POP3 replies: the status test and the lines of UIDL and LIST
// answers, checked so that no server byte can reach a file line unchecked.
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
  uint32_t Number = 0;  // message number, 1..2^31-1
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

// A UIDL the program stores: 1-70 bytes of 0x21-0x7E.
bool IsValidUidl(std::string_view uidl);

// One answer line: number and UIDL (sizeList false) or number and size.
// Null for a malformed line, a number outside 1..2^31-1, or a bad UIDL. The
// UIDL runs to the next space: a TAB or another control byte inside it
// refuses the line.
std::unique_ptr<CUIDLItem> ParseListLine(std::string_view line, bool sizeList);

// The reply as text for a message: NUL bytes become spaces, then code page 932.
std::u16string ReplyText(std::string_view reply);

}  // namespace taruvo
