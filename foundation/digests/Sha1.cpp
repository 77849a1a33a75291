// SHA-1 as FIPS 180-4 defines it.
#include "foundation/digests/Sha1.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <iterator>

namespace taruvo {
namespace {

// Hashes input of any length in 64-byte blocks. Sha1Update copies bytes into the context's block
// and runs Sha1Transform whenever it fills; Sha1Final pads through the same Sha1Update, then
// writes out the state. The fill position is derived from the bit count instead of being stored,
// so Sha1Init must come before the first update.
uint32_t LoadBigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void StoreBigEndian(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

}  // namespace

void Sha1Init(Sha1Context& context) {
  std::fill(std::begin(context.block), std::end(context.block), uint8_t{0});
  context.state[0] = 0x67452301;
  context.state[1] = 0xEFCDAB89;
  context.state[2] = 0x98BADCFE;
  context.state[3] = 0x10325476;
  context.state[4] = 0xC3D2E1F0;
  context.bitCount[0] = context.bitCount[1] = 0;
}

void Sha1Reset(Sha1Context& context) { Sha1Init(context); }

void Sha1Transform(Sha1Context& context) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = LoadBigEndian(context.block + 4 * t);
  }
  for (int t = 16; t < 80; ++t) {
    w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  }
  uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3],
           e = context.state[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f = 0;
    uint32_t k = 0;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  context.state[0] += a;
  context.state[1] += b;
  context.state[2] += c;
  context.state[3] += d;
  context.state[4] += e;
  // The schedule starts with the message block itself, so it is cleared with a call the compiler
  // may not drop.
  explicit_bzero(w, sizeof w);
}

void Sha1Update(Sha1Context& context, const void* bytes, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  // Bits to bytes, then the place in the block: 800 bits are 100 bytes, so 36 are waiting. The low
  // half is enough because 2^32 bits are a whole number of blocks.
  size_t used = (context.bitCount[0] >> 3) % 64;
  // The count is widened before the multiplication, since 0x20000000 bytes or more would overflow
  // 32 bits.
  const uint64_t bits = (uint64_t{context.bitCount[1]} << 32 | context.bitCount[0]) + uint64_t{count} * 8;
  context.bitCount[0] = static_cast<uint32_t>(bits);
  context.bitCount[1] = static_cast<uint32_t>(bits >> 32);
  while (count > 0) {
    const size_t take = std::min<size_t>(64 - used, count);
    std::copy_n(in, take, context.block + used);
    in += take;
    count -= static_cast<uint32_t>(take);
    used += take;
    // Mixing a full block at once keeps fewer than 64 bytes waiting between calls, which the
    // padding arithmetic relies on.
    if (used == 64) {
      Sha1Transform(context);
      used = 0;
    }
  }
}

void Sha1UpdateAlias(Sha1Context& context, const void* bytes, uint32_t count) {
  Sha1Update(context, bytes, count);
}

void Sha1Final(Sha1Context& context, uint8_t digest[20]) {
  uint8_t length[8];
  // The length is saved before padding, because the padding updates advance bitCount too.
  StoreBigEndian(context.bitCount[1], length);
  StoreBigEndian(context.bitCount[0], length + 4);
  static constexpr uint8_t kPadding[64] = {0x80};
  const uint32_t used = (context.bitCount[0] >> 3) % 64;
  // Pads to byte 56 of a block, leaving 8 for the length: 3 bytes used take 53, while 60 used take
  // 60 and run into the next block. At least the 0x80 byte is added.
  Sha1Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
  // These 8 bytes fill the block exactly, so this update also runs the last transform.
  Sha1Update(context, length, 8);
  for (int i = 0; i < 5; ++i) {
    StoreBigEndian(context.state[i], digest + 4 * i);
  }
  explicit_bzero(&context, sizeof context);
}

}  // namespace taruvo
