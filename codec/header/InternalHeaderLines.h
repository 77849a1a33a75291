// The internal lines in front of every stored mail (account, server id,
// fragment set, access time) and the reader of the mail's own header block
// that follows them. Both read a CXXFile from its current position.
#pragma once

#include <cstdint>
#include <string>

#include "codec/header/HeaderFieldLines.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

// The time a mail has when no usable "Taruvo-Time: " line was read.
inline constexpr int64_t kNoInternalTime = 1980;

struct INTERNAL_HEADER {
  std::u16string account;  // "My-Account: ", read as code page 932
  std::string uidl;        // "POP3-UIDL: ", the server's bytes up to a NUL
  std::string defragId;    // "Defrag-ID: ", bytes up to a NUL
  int64_t time = kNoInternalTime;  // "Taruvo-Time: ", seconds since 1970

  friend bool operator==(const INTERNAL_HEADER&, const INTERNAL_HEADER&) = default;
};

// Reads lines up to and including the empty line that ends the internal
// lines, stopping earlier at the end of the file or, when endOffset is not 0,
// once the position has reached endOffset. The prefixes "My-Account: ",
// "POP3-UIDL: ", "Defrag-ID: " and "Taruvo-Time: " (blank included, letters
// without regard to case) set their fields; a later line of a name replaces
// the earlier value (a time that does not parse keeps it); other lines (a
// queue file's "Type:" line) are skipped. File errors arrive as CFileException.
void ReadInternalHeaderLines(CXXFile& file, uint64_t endOffset, INTERNAL_HEADER& header);

// Replaces `lines` with the header lines read from the position up to and
// including the empty line that ends them (same end rule as above), one
// physical line per element, line ends removed and NUL bytes read as blanks.
// Lines are kept while their running size (length + 2 each) is below
// 0x300000 bytes, the line that reaches it included; the rest is read but
// not kept, so the file is left at the body either way.
void ReadHeaderBlock(CXXFile& file, uint64_t endOffset, HeaderLines& lines);

}  // namespace taruvo
