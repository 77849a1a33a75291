// The duplicate key of a stored article (date, account, server id and
// Message-ID), its two orders, and the comparison of own addresses that
// treats two addresses of one account as the same. The import drops
// head-only copies by these keys, and the re-collation after an import
// finds copies in other rooms by them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

struct RECVMAILFINDDATA {
  uint32_t roomId = 0;  // the room the article is stored in; 0 for none
  uint32_t id = 0;
  uint32_t date = 0;    // packed
  int64_t time = 0;     // the record's access time (timestamp2)
  uint32_t number = 0;  // the record's sequence number
  uint32_t flags = 0;   // the record's flags; kIgnoredKey marks a key to be ignored
  std::u16string account;  // "My-Account: "
  std::string messageId;   // the Message-ID header value
  std::string uidl;        // "POP3-UIDL: "
  size_t record = 0;       // index of the article's record in the array it came from

  static constexpr uint32_t kIgnoredKey = 0x40000000;
};

// Packed date, then own address (CompareOwnAddresses), then UIDL bytes,
// then Message-ID bytes (unsigned, a prefix first).
int CompareDuplicateKeys(const RECVMAILFINDDATA& a, const RECVMAILFINDDATA& b);
// CompareDuplicateKeys; on a tie the key of a whole mail (flag 0x1) first.
int CompareDuplicateKeysWholeFirst(const RECVMAILFINDDATA& a, const RECVMAILFINDDATA& b);

// Fills key from the record and the article's internal lines and header
// read from the open text file (the text log, or the import's staging file
// for records whose offsets point there). False for an article that is not
// MIME or whose header gives no Message-ID; the key is then cleared. File
// errors raise CFileException.
bool MakeDuplicateKey(uint32_t roomId, const MAILADDATA& record, RECVMAILFINDDATA& key, CXXFile& text);

// One entry of the work list of a sort after an import, per record of the
// receiving room: this record replaces that article of that room.
struct MAILAXDATA {
  uint32_t roomId = 0;
  uint32_t articleId = 0;
};
// Room, then article id.
int CompareMoveTargets(const MAILAXDATA& a, const MAILAXDATA& b);

// Which own addresses belong to one account: the account list answers it.
// Until the application installs the list, two addresses are the same only
// when they are equal without regard to ASCII case.
class OwnAddressComparison {
 public:
  virtual ~OwnAddressComparison() = default;
  // 0 when equal or of one account; otherwise an order.
  virtual int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) = 0;
};
int CompareOwnAddresses(std::u16string_view a, std::u16string_view b);
// Installs a comparison (null restores the default) and returns the previous one.
OwnAddressComparison* SetOwnAddressComparison(OwnAddressComparison* comparison);

}  // namespace taruvo
