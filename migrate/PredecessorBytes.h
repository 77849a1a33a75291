// Little-endian numbers in the predecessor's binary records.
#pragma once

#include <cstdint>

namespace taruvo {

// Reads and writes 16- and 32-bit numbers byte by byte, low byte first, so the host's byte order
// and the alignment of p don't matter.
inline uint16_t PredecessorU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Bytes 78 56 34 12 give 0x5678 and 0x1234, so 0x12345678.
inline uint32_t PredecessorU32(const unsigned char* p) {
  return static_cast<uint32_t>(PredecessorU16(p)) | static_cast<uint32_t>(PredecessorU16(p + 2)) << 16;
}

inline void PutPredecessorU16(unsigned char* p, uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutPredecessorU32(unsigned char* p, uint32_t value) {
  PutPredecessorU16(p, static_cast<uint16_t>(value & 0xFFFF));
  PutPredecessorU16(p + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace taruvo
