// The installer's payload archive as it lies behind the installer's own
// program image: the marker, the 52-byte header, the entries and the end
// byte. Every number is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// The marker is this six-byte piece four times over, at a file offset that
// is a multiple of kPayloadMarkerAlignment. Only the piece is kept as a
// constant, so that the installer's own image never holds a whole marker
// that the search could take for the payload's.
inline constexpr std::string_view kPayloadMarkerPiece = "#FSH# ";
inline constexpr size_t kPayloadMarkerRepeats = 4;
inline constexpr size_t kPayloadMarkerSize = 24;
inline constexpr uint64_t kPayloadMarkerAlignment = 256;

inline constexpr size_t kPayloadHeaderSize = 52;
inline constexpr size_t kPayloadVersionBytes = 32;

inline constexpr uint8_t kPayloadEntryType = 0x7F;
inline constexpr uint8_t kPayloadEndByte = 0x1A;
inline constexpr uint8_t kPayloadStoredMethod = 0x1F;
// Type byte and name length before the name; sizes, time and the two CRCs
// after it.
inline constexpr size_t kPayloadEntryLead = 3;
inline constexpr size_t kPayloadEntryFields = 24;
// The longest entry name, in UTF-16 units.
inline constexpr size_t kPayloadNameMaxUnits = 260;

// LocatePayload's results; 4 is not used.
inline constexpr int kPayloadFound = 0;
inline constexpr int kPayloadNoModule = 1;
inline constexpr int kPayloadNoFileName = 2;
inline constexpr int kPayloadCannotOpen = 3;
inline constexpr int kPayloadNoMarker = 5;
inline constexpr int kPayloadDamaged = 6;

// ExtractPayloadEntries' failures (a count otherwise).
inline constexpr int kPayloadFormatError = -1;
inline constexpr int kPayloadWriterFailed = -2;

struct PayloadHeader {
  std::u16string version;      // at most 15 units are stored; empty: no version
  uint32_t noticeOffset = 0;   // from the base; 0: no notice
  uint32_t noticeLength = 0;   // bytes of UTF-16LE text
  uint32_t fileCount = 0;
  uint32_t entryOffset = kPayloadHeaderSize;  // from the base
  uint32_t entrySize = 0;      // bytes, the end byte included
};

// The 52 bytes of a header; the version is cut to 15 units so that its NUL
// fits.
std::string EncodePayloadHeader(const PayloadHeader& header);
// A header from its 52 bytes; a version without its NUL ends after 16 units.
PayloadHeader DecodePayloadHeader(std::string_view bytes);

// The whole 24-byte marker.
std::string PayloadMarker();

uint16_t ReadLe16(const unsigned char* p);
uint32_t ReadLe32(const unsigned char* p);
void AppendLe16(std::string& out, uint16_t value);
void AppendLe32(std::string& out, uint32_t value);

// A last-write time as the archive keeps it (100-ns steps since 1601) and
// back; sub-100-ns parts are dropped.
struct PayloadTime {
  int64_t seconds = 0;      // since 1970, UTC
  uint32_t nanoseconds = 0;
};
uint64_t ToPayloadTime(const PayloadTime& time);
PayloadTime FromPayloadTime(uint64_t fileTime);

// The entry name as UTF-16 when it is a plain file name that can be created
// in one folder and nowhere else: valid UTF-8, not empty, not "." or "..",
// no '/', '\', NUL or control character, at most 260 UTF-16 units. Nothing
// otherwise.
std::optional<std::u16string> PlainEntryName(std::string_view utf8);

}  // namespace taruvo
