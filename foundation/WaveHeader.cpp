/*
 * Judges from a file's first bytes and its total size whether its WAVE data is all there and
 * playable. IsCompleteWave walks the chunks behind the RIFF header, has IsPlayableFormat check a
 * format chunk it meets, and decides at the first data chunk, so the format must come before the
 * data.
 */
#include "foundation/WaveHeader.h"

namespace taruvo {

namespace {

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The format chunk's fields that the player needs: PCM (1), float (3) or the
// extensible form (0xFFFE), some channels, a rate, and whole-byte samples.
bool IsPlayableFormat(std::string_view chunk) {
  // The last field read below, bits, ends at byte 16.
  if (chunk.size() < 16) return false;
  const std::uint16_t tag = Le16(chunk, 0);
  const std::uint16_t channels = Le16(chunk, 2);
  const std::uint32_t rate = Le32(chunk, 4);
  const std::uint16_t blockAlign = Le16(chunk, 12);
  const std::uint16_t bits = Le16(chunk, 14);
  const bool knownTag = tag == 1 || tag == 3 || tag == 0xFFFE;
  const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return knownTag && channels > 0 && rate > 0 && blockAlign > 0 && knownBits;
}

}  // namespace

bool IsCompleteWave(std::string_view head, std::uint64_t fileSize) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return false;
  if (fileSize < head.size()) return false;
  bool formatSeen = false;
  std::uint64_t at = 12;
  while (at + 8 <= head.size()) {
    const std::string_view id = head.substr(static_cast<std::size_t>(at), 4);
    // Held in 64 bits so that adding a size near 4 GB to the position cannot wrap.
    const std::uint64_t size = Le32(head, static_cast<std::size_t>(at) + 4);
    const std::uint64_t body = at + 8;
    // The data itself may lie beyond head: a body at 44 with 1,000 bytes needs a file of at least
    // 1,044.
    if (id == "data") return formatSeen && body + size <= fileSize;
    if (id == "fmt ") {
      if (body + size > head.size()) return false;
      if (!IsPlayableFormat(head.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(size)))) return false;
      formatSeen = true;
    }
    // Chunks are padded to an even length.
    at = body + size + (size & 1);
  }
  return false;
}

}  // namespace taruvo
