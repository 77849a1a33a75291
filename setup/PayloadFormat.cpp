// The payload archive's header, numbers, times and entry names.
#include "setup/PayloadFormat.h"

#include <algorithm>

#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// 100-ns steps from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 116444736000000000ull;
// Unsigned, like the file time itself. Signed sums below cast it first, because mixing it with a
// negative second count would turn that count into a huge positive one.
constexpr uint64_t kFileTimeStepsPerSecond = 10000000ull;

}  // namespace

uint16_t ReadLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadLe32(const unsigned char* p) {
  // Each byte is widened to uint32_t before its shift. Left as a promoted int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void AppendLe16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void AppendLe32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string PayloadMarker() {
  std::string marker;
  for (size_t i = 0; i < kPayloadMarkerRepeats; ++i) marker += kPayloadMarkerPiece;
  return marker;
}

std::string EncodePayloadHeader(const PayloadHeader& header) {
  std::string out;
  const size_t units = std::min(header.version.size(), kPayloadVersionBytes / 2 - 1);
  for (size_t i = 0; i < units; ++i) AppendLe16(out, static_cast<uint16_t>(header.version[i]));
  // Pads the version to its fixed width. At most 30 bytes were written, so this only grows the
  // string, and the numbers that follow start at offset 32, where DecodePayloadHeader reads them.
  out.resize(kPayloadVersionBytes, '\0');
  AppendLe32(out, header.noticeOffset);
  AppendLe32(out, header.noticeLength);
  AppendLe32(out, header.fileCount);
  AppendLe32(out, header.entryOffset);
  AppendLe32(out, header.entrySize);
  return out;
}

// Does not check the length, so the caller must pass at least kPayloadHeaderSize bytes. The fixed
// offsets 32 to 48 mirror the append order in EncodePayloadHeader, so the two must change
// together.
PayloadHeader DecodePayloadHeader(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  PayloadHeader header;
  for (size_t i = 0; i < kPayloadVersionBytes; i += 2) {
    const uint16_t unit = ReadLe16(p + i);
    if (unit == 0) break;
    header.version += static_cast<char16_t>(unit);
  }
  header.noticeOffset = ReadLe32(p + 32);
  header.noticeLength = ReadLe32(p + 36);
  header.fileCount = ReadLe32(p + 40);
  header.entryOffset = ReadLe32(p + 44);
  header.entrySize = ReadLe32(p + 48);
  return header;
}

uint64_t ToPayloadTime(const PayloadTime& time) {
  // Times before 1601 are kept as 1601, times past 30828 as 30828.
  constexpr int64_t kFirst = -static_cast<int64_t>(kFileTimeEpochOffset / kFileTimeStepsPerSecond);
  constexpr int64_t kLast = static_cast<int64_t>((UINT64_MAX - kFileTimeEpochOffset) / kFileTimeStepsPerSecond) - 1;
  if (time.seconds < kFirst) return 0;
  const int64_t seconds = std::min(time.seconds, kLast);
  const int64_t steps = seconds * static_cast<int64_t>(kFileTimeStepsPerSecond) + (time.nanoseconds % 1000000000u) / 100;
  // A time before 1970 has negative steps, which are taken off the unsigned offset as a magnitude.
  // For -1 s and 500000000 ns, steps is -10000000 + 5000000 = -5000000, so the result lies 5000000
  // below the offset.
  return steps < 0 ? kFileTimeEpochOffset - static_cast<uint64_t>(-steps) : kFileTimeEpochOffset + static_cast<uint64_t>(steps);
}

PayloadTime FromPayloadTime(uint64_t fileTime) {
  if (fileTime >= kFileTimeEpochOffset) {
    const uint64_t steps = fileTime - kFileTimeEpochOffset;
    return PayloadTime{static_cast<int64_t>(steps / kFileTimeStepsPerSecond),
                       static_cast<uint32_t>(steps % kFileTimeStepsPerSecond * 100)};
  }
  // Before 1970: whole seconds down, the rest forward.
  const uint64_t before = kFileTimeEpochOffset - fileTime;
  const uint64_t rest = before % kFileTimeStepsPerSecond;
  // Rounds down so that the nanoseconds stay positive. Half a second before 1970 gives before =
  // 5000000 and rest = 5000000, hence -1 s and (10000000 - 5000000) * 100 = 500000000 ns.
  const int64_t seconds = -static_cast<int64_t>(before / kFileTimeStepsPerSecond) - (rest != 0 ? 1 : 0);
  return PayloadTime{seconds, rest != 0 ? static_cast<uint32_t>((kFileTimeStepsPerSecond - rest) * 100) : 0u};
}

std::optional<std::u16string> PlainEntryName(std::string_view utf8) {
  if (utf8.empty() || utf8 == "." || utf8 == "..") return std::nullopt;
  std::u16string name = Utf8ToUtf16(utf8);
  // Anything the conversion had to replace was not UTF-8.
  if (Utf16ToUtf8(name) != utf8 || name.size() > kPayloadNameMaxUnits) return std::nullopt;
  for (const char16_t c : name) {
    // Covers the control characters below 0x20 with NUL among them, DEL, and the range 0x80 to
    // 0x9F. Without either separator the name stays a single path component.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\') return std::nullopt;
  }
  return name;
}

}  // namespace taruvo
