// Transfer decoding of stored parts into files.
#include "codec/encoding/TransferDecoding.h"

#include <string>

#include "codec/encoding/Base64.h"
#include "codec/encoding/CBinHexDecoder.h"
#include "codec/encoding/QuotedPrintable.h"
#include "codec/encoding/UUDecode.h"
#include "codec/region/FileRegion.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"

namespace taruvo {

namespace {

// The end moved before a final CR LF of the range.
uint64_t EndWithoutFinalBreak(CXXFile& source, uint64_t start, uint64_t end) {
  // A range of fewer than two bytes cannot hold a CR LF, and end - 2 would fall before start.
  if (end - start < 2) return end;
  char last[2] = {};
  source.Seek(static_cast<int64_t>(end - 2), SeekOrigin::Begin);
  // Just one CR LF is taken off. A bare LF, or a read that gives fewer than two bytes, leaves the
  // end as it was.
  if (source.Read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n') return end - 2;
  return end;
}

// Skips whatever precedes the "begin " line. Without such a line the result is false and target is
// untouched.
bool DecodeUuencode(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  FileRegionLines lines(source, start, end);
  std::string line;
  bool begun = false;
  while (!begun && lines.Next(line)) begun = line.compare(0, 6, "begin ") == 0;
  if (!begun) return false;
  // UUDecodeStream decodes from the source's current position, so that must first be set to where
  // the line search stopped.
  source.Seek(static_cast<int64_t>(lines.Position()), SeekOrigin::Begin);
  return UUDecodeStream(source, end, &target);
}

}  // namespace

bool DecodeTransferToFile(TransferDecoding decoding, bool keepFinalBreak, CXXFile& source, uint64_t start,
                          uint64_t end, CXXFile& target) {
  // An inverted range becomes an empty one, so the unsigned end - start below cannot wrap.
  if (end < start) end = start;
  if (decoding == TransferDecoding::Uuencode) return DecodeUuencode(source, start, end, target);
  if (decoding != TransferDecoding::Base64 && decoding != TransferDecoding::BinHex && !keepFinalBreak) {
    end = EndWithoutFinalBreak(source, start, end);
  }
  // This seek has to follow EndWithoutFinalBreak, which moves the position to read the last two
  // bytes.
  source.Seek(static_cast<int64_t>(start), SeekOrigin::Begin);
  switch (decoding) {
    case TransferDecoding::Base64:
      return Base64DecodeFile(source, end, target);
    case TransferDecoding::QuotedPrintable:
      return QuotedPrintableDecodeStream(source, end, &target);
    case TransferDecoding::BinHex:
      return BinHexDecoder(source, end, target);
    default: {
      CopyBuffer buffer(kCopyChunk);
      buffer.CopyStream(target, source, start, end - start);
      return true;
    }
  }
}

}  // namespace taruvo
