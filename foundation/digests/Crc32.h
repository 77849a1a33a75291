// The 32-bit CRC of index records, cache records and fingerprints:
// CRC-32/ISO-HDLC, the reflected CRC of IEEE 802.3 and zip.
#pragma once

#include <cstddef>
#include <cstdint>

namespace taruvo {

// The CRC-32 of length bytes; 0 for no bytes.
[[nodiscard]] uint32_t Crc32(const void* buffer, size_t length);

// The table is built at compile time; kept so start-up code reads as it
// always has. Safe to call any number of times from any thread.
void InitCrc32Table();

}  // namespace taruvo
