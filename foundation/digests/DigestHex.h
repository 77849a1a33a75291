// Digests leave the program as lowercase hexadecimal text without separators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace taruvo {

// Two lowercase hex digits per byte.
[[nodiscard]] std::string DigestHex(const uint8_t* bytes, size_t count);

}  // namespace taruvo
