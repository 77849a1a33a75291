// The 64-bit CRC from which a data folder's identifier is derived: reflected,
// polynomial 0xAD93D23594C935A9, start all ones, no final XOR.
#pragma once

#include <cstdint>

namespace taruvo {

using Crc64State = uint64_t;

// Both set the state to all ones.
void Crc64Init(Crc64State& state);
void Crc64Reset(Crc64State& state);
// Adds count bytes; nothing happens when count is 0 or negative.
void Crc64(Crc64State& state, const void* data, int64_t count);
// Copies the register as it stands (no inversion).
void Crc64Get(const Crc64State& state, uint64_t& out);

// The table is built at compile time; kept so start-up code reads as it
// always has. Safe to call any number of times from any thread.
void InitCrc64Table();

}  // namespace taruvo
