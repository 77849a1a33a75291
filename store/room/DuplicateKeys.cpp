// Duplicate keys of stored articles and their orders.
#include "store/room/DuplicateKeys.h"

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/TextCompare.h"
#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

// Builds keys from stored mail records and orders them so that records of the same mail compare
// equal. MakeDuplicateKey reads a record's header lines from the log into a key, which the
// comparison functions then rank by date, own address, UIDL and Message-ID. The address step goes
// through a replaceable process-wide comparison, for which this case-insensitive one is the
// initial choice.
class CaseOnlyComparison final : public OwnAddressComparison {
 public:
  int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) override {
    return CompareWideNNoCase(a, b, std::max(a.size(), b.size()));
  }
};

CaseOnlyComparison g_caseOnly;
ProcessService<OwnAddressComparison> g_comparison{g_caseOnly};

int CompareBytesUnsigned(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) {
  return g_comparison.Current().CompareOwnAddresses(a, b);
}

// Keys sorted under one comparison may be out of order under another, so a sorted list does not
// outlive a change here.
OwnAddressComparison* SetOwnAddressComparison(OwnAddressComparison* comparison) {
  return g_comparison.Install(comparison);
}

int CompareDuplicateKeys(const RECVMAILFINDDATA& a, const RECVMAILFINDDATA& b) {
  if (a.date != b.date) return a.date < b.date ? -1 : 1;
  // The installed comparison may return any int, so its sign is reduced to -1 or 1.
  if (const int c = CompareOwnAddresses(a.account, b.account); c != 0) return c < 0 ? -1 : 1;
  if (const int c = CompareBytesUnsigned(a.uidl, b.uidl); c != 0) return c;
  return CompareBytesUnsigned(a.messageId, b.messageId);
}

// Among equal keys the record with content sorts first: if only b has kContent, the result is 1.
int CompareDuplicateKeysWholeFirst(const RECVMAILFINDDATA& a, const RECVMAILFINDDATA& b) {
  if (const int c = CompareDuplicateKeys(a, b); c != 0) return c;
  const bool wholeA = (a.flags & MailFlag::kContent) != 0;
  const bool wholeB = (b.flags & MailFlag::kContent) != 0;
  if (wholeA == wholeB) return 0;
  return wholeA ? -1 : 1;
}

bool MakeDuplicateKey(uint32_t roomId, const MAILADDATA& record, RECVMAILFINDDATA& key, CXXFile& text) {
  // Reset first, so a false return leaves a default key, not the previous record's.
  key = RECVMAILFINDDATA{};
  if ((record.kind & MailKind::kMime) == 0) return false;
  const uint64_t end = record.textOffset + record.length;
  text.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  INTERNAL_HEADER internal;
  ReadInternalHeaderLines(text, end, internal);
  HeaderLines lines;
  // Continues from where the internal lines ended, so the two reads must keep this order.
  ReadHeaderBlock(text, end, lines);
  CMailHeaderInfo info;
  if ((info.Parse(lines, HeaderFieldMask::kMessageId, -1) & HeaderFieldMask::kMessageId) == 0) return false;
  key.roomId = roomId;
  key.id = record.id;
  key.date = record.date;
  key.time = record.timestamp2;
  key.number = record.number;
  key.flags = record.flags;
  key.account = std::move(internal.account);
  key.uidl = std::move(internal.uidl);
  key.messageId = std::move(info.messageId);
  return true;
}

int CompareMoveTargets(const MAILAXDATA& a, const MAILAXDATA& b) {
  if (a.roomId != b.roomId) return a.roomId < b.roomId ? -1 : 1;
  if (a.articleId != b.articleId) return a.articleId < b.articleId ? -1 : 1;
  return 0;
}

}  // namespace taruvo
