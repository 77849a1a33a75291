// SHA-1 (FIPS 180-4), used to compare a word given on the command line with a
// stored digest. Contexts are plain values owned by the caller.
#pragma once

#include <cstdint>

namespace taruvo {

struct Sha1Context {
  uint8_t block[64];    // the block being filled
  uint32_t state[5];
  uint32_t bitCount[2];  // bits added so far: low half, high half
};

// Both set the initial state and a zero count.
void Sha1Init(Sha1Context& context);
void Sha1Reset(Sha1Context& context);
// Both add count bytes.
void Sha1Update(Sha1Context& context, const void* bytes, uint32_t count);
void Sha1UpdateAlias(Sha1Context& context, const void* bytes, uint32_t count);
// Writes the 20-byte digest (each state word high-order byte first) and wipes
// the context; Sha1Init before reuse.
void Sha1Final(Sha1Context& context, uint8_t digest[20]);
// Mixes the buffered 64-byte block into the state.
void Sha1Transform(Sha1Context& context);

}  // namespace taruvo
