// Checks that a sound file is a complete RIFF WAVE file before it is handed to
// the sound player: a damaged or truncated file would otherwise keep the
// player waiting for data forever instead of failing over to the beep.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

// The first bytes of the file read for the check.
constexpr std::size_t kWaveHeadBytes = 65536;

// True when `head` (the file's first bytes, up to kWaveHeadBytes) holds a RIFF
// WAVE header with a PCM or float format chunk followed by a data chunk whose
// stated length fits in a file of `fileSize` bytes. Never reads past `head`.
bool IsCompleteWave(std::string_view head, std::uint64_t fileSize);

}  // namespace taruvo
