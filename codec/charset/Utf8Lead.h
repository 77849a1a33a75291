// The number of leading one-bits of a byte, which tells a UTF-8 reader what
// the byte is: 0 a single character, 1 a continuation, 2-6 the first byte of
// a sequence of that length, 7 and 8 (0xFE, 0xFF) never valid.
#pragma once

#include <cstdint>

namespace taruvo {

int Utf8LeadLength(uint8_t byte);

// Kept for the start-up sequence; the table is built at compile time, so
// calling it is optional and harmless from any thread.
void InitUtf8LeadTable();

}  // namespace taruvo
