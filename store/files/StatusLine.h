// The status line in front of every article of a room's text log: "X" 0x08
// and the article's index record in fixed-width base-94 digits, so that the
// log describes itself and a lost index can be rebuilt from it.
//
// The 22 reserved digits of a mail status line seal it: the article's length
// (10 digits) and the CRC-32 of the line before the seal (5 digits), then 7
// zero digits. A rebuild accepts a sealed line only where the previous
// article ends and the CRC matches, so a mail holding a copy of a status
// line cannot split its article. Lines written before the seal existed carry
// 22 zero digits ("!") and are found by scanning, as they always were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/files/MAILADDATA.h"

namespace taruvo {

// The generic part every store writes, and the whole line of a mail store.
constexpr size_t kBaseStatusLineLength = 42;
constexpr size_t kMailStatusLineLength = 75;
// Where the seal lies in a mail status line.
constexpr size_t kSealOffset = 53;
constexpr size_t kSealLengthDigits = 10;
constexpr size_t kSealCrcDigits = 5;

// True when the bytes begin with the status line mark "X" 0x08.
bool StartsWithStatusMark(std::string_view bytes);

// Writes the 42 base bytes: the mark, id, date, the two timestamps, the
// article number and the flags without MailFlag::kChanged.
void EncodeBaseStatusLine(char* out, const MAILADDATA& record);
// Writes the 75 bytes of a mail status line: the base, key, kind, internal
// header length and the seal over record.length.
void EncodeMailStatusLine(char* out, const MAILADDATA& record);

// Decodes the base fields into record when line is at least 42 bytes, starts
// with the mark and every field is all digits; otherwise false and record is
// unchanged.
[[nodiscard]] bool DecodeBaseStatusLine(MAILADDATA& record, std::string_view line);
// The base, then key, kind and internal header length; parent 0, reference
// distance unresolved, no cache record. Needs at least 75 bytes.
[[nodiscard]] bool DecodeMailStatusLine(MAILADDATA& record, std::string_view line);

enum class StatusSeal {
  Unsealed,  // 22 zero digits: a line written before the seal
  Sealed,    // length and CRC present and the CRC matches
  Broken,    // anything else: not a line this program wrote
};
// The seal of a mail status line (at least 75 bytes); length receives the
// sealed article length when Sealed.
StatusSeal ReadStatusSeal(std::string_view line, uint64_t& length);

}  // namespace taruvo
