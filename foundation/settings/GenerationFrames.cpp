// Building and checking the frames of generation files.
#include "foundation/settings/GenerationFrames.h"

#include <cstring>

#include "foundation/digests/CCRC.h"

namespace taruvo {

namespace {

// Lowest byte first, whatever the machine's own byte order: 300 (0x012C) with size 2 is appended
// as 2C 01. Bits of value beyond size bytes are dropped.
void AppendLittle(std::string& out, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Takes size bytes from the front of text as a little-endian number.
bool TakeLittle(std::string_view& text, size_t size, uint32_t& value) {
  // Checked before text or value is touched, so a short file leaves both as they were.
  if (text.size() < size) return false;
  value = 0;
  // The uint8_t cast matters where char is signed: a byte of 0xFF would otherwise widen to
  // 0xFFFFFFFF and set the higher bytes too. size may be at most 4, or the shift would pass the 32
  // bits.
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
  text.remove_prefix(size);
  return true;
}

void AppendHeader(std::string& out, const GenerationHeader& header) {
  out.append(reinterpret_cast<const char*>(header.data()), header.size());
  AppendLittle(out, Crc16OfBuffer(header.data(), header.size()), 2);
}

// The header and its CRC from the front of text.
bool TakeHeader(std::string_view& text, GenerationHeader& header) {
  if (text.size() < kGenerationHeaderSize) return false;
  std::memcpy(header.data(), text.data(), kGenerationHeaderSize);
  text.remove_prefix(kGenerationHeaderSize);
  uint32_t crc = 0;
  // header is already filled when its CRC is judged, so on false it may hold damaged bytes; the
  // parsers therefore pass a local one.
  return TakeLittle(text, 2, crc) && crc == Crc16OfBuffer(header.data(), header.size());
}

// The body length and the body, checked against what the file holds before
// anything is allocated.
bool TakeBody(std::string_view& text, std::string_view& body) {
  uint32_t length = 0;
  if (!TakeLittle(text, 4, length)) return false;
  // Equality passes here: a body that fills the rest leaves no CRC bytes, and the caller's next
  // TakeLittle refuses the file.
  if (length > text.size()) return false;
  body = text.substr(0, length);
  text.remove_prefix(length);
  return true;
}

// Its own inverse, so building and parsing share it: 0x41 becomes 0xBE and back.
void Invert(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
}

}  // namespace

std::string BuildTextGeneration(const GenerationHeader& header, std::string_view body) {
  std::string out;
  // The frame adds 64 + 2 + 4 + 2 = 72 bytes to the body.
  out.reserve(body.size() + 72);
  AppendHeader(out, header);
  AppendLittle(out, body.size(), 4);
  std::string inverted(body);
  Invert(inverted);
  out += inverted;
  AppendLittle(out, Crc16OfBuffer(body.data(), body.size()), 2);
  return out;
}

std::optional<std::string> ParseTextGeneration(std::string_view file, GenerationHeader* header) {
  GenerationHeader stored;
  std::string_view storedBody;
  if (!TakeHeader(file, stored) || !TakeBody(file, storedBody)) return std::nullopt;
  std::string body(storedBody);
  Invert(body);
  uint32_t crc = 0;
  // The stored CRC was taken before inversion, so the body has to be inverted back first.
  if (!TakeLittle(file, 2, crc) || crc != Crc16OfBuffer(body.data(), body.size())) return std::nullopt;
  if (header != nullptr) *header = stored;
  return body;
}

std::string BuildObjectGeneration(const GenerationHeader& header, std::string_view image) {
  std::string out;
  out.reserve(image.size() + 76);
  AppendLittle(out, kGenerationHeaderSize, 4);
  AppendHeader(out, header);
  AppendLittle(out, image.size(), 4);
  out += image;
  AppendLittle(out, Crc16OfBuffer(image.data(), image.size()), 2);
  return out;
}

std::optional<std::string> ParseObjectGeneration(std::string_view file, GenerationHeader* header) {
  uint32_t headerLength = 0;
  if (!TakeLittle(file, 4, headerLength) || headerLength != kGenerationHeaderSize) return std::nullopt;
  GenerationHeader stored;
  std::string_view image;
  if (!TakeHeader(file, stored) || !TakeBody(file, image)) return std::nullopt;
  uint32_t crc = 0;
  if (!TakeLittle(file, 2, crc) || crc != Crc16OfBuffer(image.data(), image.size())) return std::nullopt;
  // Set only after the last check, so a refused file leaves the caller's header alone.
  if (header != nullptr) *header = stored;
  return std::string(image);
}

}  // namespace taruvo
