// Transfer decoding of stored parts into files.
#include "codec/TransferDecoding.h"

#include <string>

#include "codec/Base64.h"
#include "codec/BinHexFileSource.h"
#include "codec/CBinHexDecoder.h"
#include "codec/FileRegion.h"
#include "codec/QuotedPrintable.h"
#include "codec/UUDecode.h"
#include "foundation/CopyBuffer.h"

namespace taruvo {

namespace {

// Decodes the bytes from start to end of one file into another. DecodeTransferToFile clamps the
// range, may cut a final line break, and picks the routine for the encoding. The Base64,
// quoted-printable and uuencode routines pull pieces from a region reader and gather output in a
// string that WriteOut empties in large writes. Output is written along the way, so a false result
// can leave decoded data in the target.
constexpr size_t kOutputChunk = 0x10000;
constexpr size_t kCopyChunk = 0x8000;

// Holds back anything under 64 KB unless all is set, so each routine must end with a call that
// sets it, or the tail would be lost.
void WriteOut(CXXFile& target, std::string& pending, bool all) {
  if (pending.empty() || (!all && pending.size() < kOutputChunk)) return;
  target.Write(pending.data(), static_cast<uint32_t>(pending.size()));
  pending.clear();
}

// The end moved before a final CR LF of the range.
uint64_t EndWithoutFinalBreak(CXXFile& source, uint64_t start, uint64_t end) {
  // A shorter range cannot hold CR LF, and stepping back two bytes would leave it. The caller has
  // made sure that end is not before start, as the unsigned difference would wrap.
  if (end - start < 2) return end;
  char last[2] = {};
  source.Seek(static_cast<int64_t>(end - 2), 0);
  if (source.Read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n') return end - 2;
  return end;
}

bool DecodeBase64(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  FileRegionReader reader(source, start, end);
  Base64Decoder decoder;
  std::string out;
  for (std::string_view piece = reader.Next(); !piece.empty() && !decoder.Ended(); piece = reader.Next()) {
    decoder.Feed(piece, out);
    WriteOut(target, out, false);
  }
  // Comes before the last write, so that whatever it adds to out reaches the target.
  decoder.Finish(out);
  WriteOut(target, out, true);
  return true;
}

bool DecodeQuotedPrintable(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  FileRegionReader reader(source, start, end);
  QuotedPrintableDecoder decoder;
  std::string out;
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
    decoder.Feed(piece, &out);
    WriteOut(target, out, false);
  }
  WriteOut(target, out, true);
  return decoder.Ok();
}

bool DecodeBinHex(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  BinHexFileSource binHex(source, start, end);
  CBinHexDecoder decoder(binHex, [&target](std::string_view data) {
    target.Write(data.data(), static_cast<uint32_t>(data.size()));
  });
  return decoder.Decode();
}

bool DecodeUuencode(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  FileRegionLines lines(source, start, end);
  std::string line;
  bool begun = false;
  while (!begun && lines.Next(line)) begun = line.compare(0, 6, "begin ") == 0;
  if (!begun) return false;
  // The line reader only looks for the "begin " line; decoding goes on from the position where it
  // stopped.
  FileRegionReader reader(source, lines.Position(), end);
  UUDecoder decoder;
  std::string out;
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
    // The piece that ends the data may have added output too; the write after the loop picks it
    // up.
    if (decoder.Feed(piece, &out) != UUDecoder::State::Running) break;
    WriteOut(target, out, false);
  }
  WriteOut(target, out, true);
  return decoder.Finish() == UUDecoder::State::Done;
}

bool Copy(CXXFile& source, uint64_t start, uint64_t end, CXXFile& target) {
  CopyBuffer buffer(kCopyChunk);
  buffer.CopyStream(target, source, start, end - start);
  return true;
}

}  // namespace

bool DecodeTransferToFile(TransferDecoding decoding, bool keepFinalBreak, CXXFile& source, uint64_t start,
                          uint64_t end, CXXFile& target) {
  // A reversed range becomes an empty one, which keeps end - start from wrapping in the helpers.
  if (end < start) end = start;
  switch (decoding) {
    case TransferDecoding::Base64:
      return DecodeBase64(source, start, end, target);
    case TransferDecoding::QuotedPrintable:
      // Quoted-printable and plain copies would carry the last CR LF into the target as data, so
      // only these two kinds look at keepFinalBreak.
      if (!keepFinalBreak) end = EndWithoutFinalBreak(source, start, end);
      return DecodeQuotedPrintable(source, start, end, target);
    case TransferDecoding::BinHex:
      return DecodeBinHex(source, start, end, target);
    case TransferDecoding::Uuencode:
      return DecodeUuencode(source, start, end, target);
    default:
      if (!keepFinalBreak) end = EndWithoutFinalBreak(source, start, end);
      return Copy(source, start, end, target);
  }
}

}  // namespace taruvo
