// Status line encoding and decoding.
#include "store/files/StatusLine.h"

#include <cstring>

#include "codec/encoding/Base94.h"
#include "foundation/digests/Crc32.h"

namespace taruvo {
namespace {

// Packs an article's index record into fixed-width base-94 digits and unpacks it again. The mail
// encoder and decoder build on the base ones: the first 42 bytes are handled there, then the mail
// fields follow. The seal is read apart from the fields, so a line that decodes may still be
// Broken; a caller that relies on the length has to ask ReadStatusSeal too.
constexpr char kZeroDigit = '!';
// With the seal at 53, its CRC starts at 53 + 10 = 63 and ends at 68, which leaves 75 - 68 = 7
// filler digits.
constexpr size_t kSealCrcOffset = kSealOffset + kSealLengthDigits;
constexpr size_t kSealEnd = kSealCrcOffset + kSealCrcDigits;

// The CRC carried by the seal: 32 bits fit 5 base-94 digits.
uint32_t SealCrc(const char* line) { return Crc32(line, kSealCrcOffset); }

}  // namespace

bool StartsWithStatusMark(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'X' && bytes[1] == '\x08';
}

void EncodeBaseStatusLine(char* out, const MAILADDATA& record) {
  out[0] = 'X';
  out[1] = '\x08';
  EncodeBase94Dword(out + 2, record.id);
  EncodeBase94Dword(out + 7, record.date);
  EncodeBase94Qword(out + 12, static_cast<uint64_t>(record.timestamp));
  EncodeBase94Qword(out + 22, static_cast<uint64_t>(record.timestamp2));
  EncodeBase94Dword(out + 32, record.number);
  EncodeBase94Dword(out + 37, record.flags & ~MailFlag::kChanged);
}

void EncodeMailStatusLine(char* out, const MAILADDATA& record) {
  EncodeBaseStatusLine(out, record);
  EncodeBase94Dword(out + 42, record.key);
  EncodeBase94Word(out + 47, record.kind);
  EncodeBase94Word(out + 50, record.internalHeaderLength);
  EncodeBase94Qword(out + kSealOffset, record.length);
  // The CRC covers bytes 0 to 62, length digits included, so it has to be computed after all of
  // them are written.
  EncodeBase94Dword(out + kSealCrcOffset, SealCrc(out));
  std::memset(out + kSealEnd, kZeroDigit, kMailStatusLineLength - kSealEnd);
}

bool DecodeBaseStatusLine(MAILADDATA& record, std::string_view line) {
  if (line.size() < kBaseStatusLineLength || !StartsWithStatusMark(line)) return false;
  // Decoding into a copy keeps record whole when a later field fails, and keeps the members that
  // the line does not carry.
  MAILADDATA decoded = record;
  uint64_t timestamp = 0, timestamp2 = 0;
  if (!DecodeBase94Dword(decoded.id, line.substr(2, 5)) || !DecodeBase94Dword(decoded.date, line.substr(7, 5)) ||
      !DecodeBase94Qword(timestamp, line.substr(12, 10)) || !DecodeBase94Qword(timestamp2, line.substr(22, 10)) ||
      !DecodeBase94Dword(decoded.number, line.substr(32, 5)) ||
      !DecodeBase94Dword(decoded.flags, line.substr(37, 5))) {
    return false;
  }
  decoded.timestamp = static_cast<int64_t>(timestamp);
  decoded.timestamp2 = static_cast<int64_t>(timestamp2);
  record = decoded;
  return true;
}

bool DecodeMailStatusLine(MAILADDATA& record, std::string_view line) {
  if (line.size() < kMailStatusLineLength) return false;
  MAILADDATA decoded = record;
  if (!DecodeBaseStatusLine(decoded, line) || !DecodeBase94Dword(decoded.key, line.substr(42, 5)) ||
      !DecodeBase94Word(decoded.kind, line.substr(47, 3)) ||
      !DecodeBase94Word(decoded.internalHeaderLength, line.substr(50, 3))) {
    return false;
  }
  // These three are not in the line, so values left from the caller's record must not survive.
  decoded.parentId = 0;
  decoded.referenceDistance = kUnresolvedReference;
  decoded.cacheOffset = kNoCacheOffset;
  record = decoded;
  return true;
}

StatusSeal ReadStatusSeal(std::string_view line, uint64_t& length) {
  if (line.size() < kMailStatusLineLength) return StatusSeal::Broken;
  const std::string_view seal = line.substr(kSealOffset, kMailStatusLineLength - kSealOffset);
  // Tested before the CRC, which an all-zero seal would normally fail, turning an old line into
  // Broken.
  if (seal.find_first_not_of(kZeroDigit) == std::string_view::npos) return StatusSeal::Unsealed;
  uint32_t crc = 0;
  // length can already be overwritten when the CRC then mismatches, so its value counts only with
  // Sealed.
  if (!DecodeBase94Qword(length, line.substr(kSealOffset, kSealLengthDigits)) ||
      !DecodeBase94Dword(crc, line.substr(kSealCrcOffset, kSealCrcDigits)) || crc != SealCrc(line.data())) {
    return StatusSeal::Broken;
  }
  return StatusSeal::Sealed;
}

}  // namespace taruvo
