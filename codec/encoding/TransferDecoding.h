// Undoing a part's transfer encoding from a range of the stored text into a
// file: the one path that attachments, decoded text parts and the cache use.
#pragma once

#include <cstdint>

#include "foundation/files/CXXFile.h"

namespace taruvo {

enum class TransferDecoding : int32_t {
  Unknown = -1,  // no rule applies; bytes are copied as they are
  None = 0,
  Base64 = 1,
  QuotedPrintable = 2,
  BinHex = 3,
  Uuencode = 4,
};

// Decodes source[start, end) (absolute positions) into target at its
// position. keepFinalBreak clear: a CR LF that ends the range belongs to
// what follows (a delimiter) and is left out of copied and quoted-printable
// text. True when the decoder met no error (Base64 and copying always
// succeed; uuencode needs a "begin " line and sound data; BinHex every
// check). What was written stays written. File errors raise CFileException.
[[nodiscard]] bool DecodeTransferToFile(TransferDecoding decoding, bool keepFinalBreak, CXXFile& source, uint64_t start,
                          uint64_t end, CXXFile& target);

}  // namespace taruvo
