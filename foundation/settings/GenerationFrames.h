// The byte frames of the two kinds of generation files: the text settings
// files (NAME0/NAME1 of SETTING.DAT and friends) and the guarded object
// files (the .DAB files). Both carry a 64-byte header and CRC-16 checks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

inline constexpr size_t kGenerationHeaderSize = 64;
// 64 zero bytes as this program writes it; only its CRC is ever checked.
using GenerationHeader = std::array<uint8_t, kGenerationHeaderSize>;

// Text settings generation: header, CRC-16 of the header, u32 body length N,
// the N body bytes each inverted (255 minus the byte), CRC-16 of the body
// before inversion; integers little-endian, N + 72 bytes in all.
std::string BuildTextGeneration(const GenerationHeader& header, std::string_view body);
// The body of a text generation file, or nothing when the file is damaged
// (short, a CRC that does not match, a length beyond the file). Bytes after
// the body CRC are ignored. On success the stored header goes to *header.
std::optional<std::string> ParseTextGeneration(std::string_view file, GenerationHeader* header = nullptr);

// Guarded object generation: u32 64, header, CRC-16 of the header, u32 image
// length N, the archive image, CRC-16 of the image; N + 76 bytes in all.
std::string BuildObjectGeneration(const GenerationHeader& header, std::string_view image);
// The archive image of an object generation file, or nothing when it is
// damaged (also when the first u32 is not 64).
std::optional<std::string> ParseObjectGeneration(std::string_view file, GenerationHeader* header = nullptr);

}  // namespace taruvo
