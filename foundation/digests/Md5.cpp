// MD5 as RFC 1321 defines it, and HMAC-MD5 over it.
#include "foundation/digests/Md5.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <iterator>

#include "foundation/digests/DigestHex.h"

namespace taruvo {
namespace {

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts: four per round, repeated over the round's sixteen steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Built by shifts, so neither the host's byte order nor the alignment of p matters.
uint32_t LoadLittleEndian(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLittleEndian(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

void MD5Init(Md5Context& context) {
  context.count[0] = context.count[1] = 0;
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
  std::fill(std::begin(context.buffer), std::end(context.buffer), uint8_t{0});
}

// Folds one full block into the state only; the byte count and the buffer are left to MD5Update.
void MD5Transform(Md5Context& context, const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = LoadLittleEndian(block + 4 * i);
  }
  uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    uint32_t f = 0;
    int word = 0;
    // Each round reads all sixteen words once in its own order: round 1 starts at step 16 with
    // word 81 % 16 = 1, then 86 % 16 = 6.
    switch (round) {
      case 0: f = (b & c) | (~b & d); word = step; break;
      case 1: f = (b & d) | (c & ~d); word = (5 * step + 1) % 16; break;
      case 2: f = b ^ c ^ d; word = (3 * step + 5) % 16; break;
      default: f = c ^ (b | ~d); word = (7 * step) % 16; break;
    }
    const uint32_t rotated = std::rotl(a + f + x[word] + kSine[step], kShift[round][step % 4]);
    // The registers change roles instead of the formula changing. The order matters: c must take
    // the old b before the rotated sum is added to it.
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  context.state[0] += a;
  context.state[1] += b;
  context.state[2] += c;
  context.state[3] += d;
  // A plain memset of an array that is not read again could be optimised away.
  explicit_bzero(x, sizeof x);
}

void MD5Update(Md5Context& context, const void* bytes, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  // The buffer's fill level is not stored but follows from the byte count, so it must be read
  // before the count moves on.
  size_t used = context.count[0] % 64;
  const uint32_t low = context.count[0] + count;
  // An unsigned sum smaller than its operand has wrapped: 0xFFFFFFF0 + 0x20 gives 0x10, and the
  // carry goes to the high word.
  if (low < context.count[0]) {
    ++context.count[1];
  }
  context.count[0] = low;
  while (count > 0) {
    // With 60 bytes waiting and 10 given, 4 complete the block and are transformed, and the other
    // 6 start the next one.
    const size_t take = std::min<size_t>(64 - used, count);
    std::copy_n(in, take, context.buffer + used);
    in += take;
    count -= static_cast<uint32_t>(take);
    used += take;
    if (used == 64) {
      MD5Transform(context, context.buffer);
      used = 0;
    }
  }
}

void MD5UpdateU(Md5Context& context, const void* bytes, size_t count) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // MD5Update counts in 32 bits, so longer input goes in pieces of at most 2 GiB: 5 GiB becomes
    // 2, 2 and 1.
    const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(count, 0x80000000u));
    MD5Update(context, in, piece);
    in += piece;
    count -= piece;
  }
}

void MD5Final(Md5Context& context, uint8_t digest[16]) {
  uint8_t length[8];
  // The length is taken before padding, because the MD5Update calls below advance the count. Bytes
  // become bits by a shift of 3, and the top three bits of the low word move into the high one.
  StoreLittleEndian(context.count[0] << 3, length);
  StoreLittleEndian(context.count[1] << 3 | context.count[0] >> 29, length + 4);
  static constexpr uint8_t kPadding[64] = {0x80};
  const uint32_t used = context.count[0] % 64;
  // Pads to 56 bytes modulo 64, always by at least one byte: 3 used bytes take 53, while 56 take a
  // whole 64. The 8 length bytes then fill the block exactly, so the last transform has run before
  // the state is read.
  MD5Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
  MD5Update(context, length, 8);
  for (int i = 0; i < 4; ++i) {
    StoreLittleEndian(context.state[i], digest + 4 * i);
  }
  // The context is all zeros from here on and needs MD5Init before it can be used again.
  explicit_bzero(&context, sizeof context);
}

std::string MD5HexDigest(Md5Context& context) {
  uint8_t digest[16];
  MD5Final(context, digest);
  return DigestHex(digest, sizeof digest);
}

std::string HMACMD5Hex(const void* message, size_t messageLength, const void* key, size_t keyLength) {
  uint8_t block[64] = {};
  // A key longer than a block is replaced by its 16-byte digest; a key of exactly 64 bytes is used
  // as it is. Shorter ones keep the zeros behind them.
  if (keyLength > sizeof block) {
    Md5Context keyContext;
    MD5Init(keyContext);
    MD5UpdateU(keyContext, key, keyLength);
    MD5Final(keyContext, block);
  } else if (keyLength > 0) {
    std::copy_n(static_cast<const uint8_t*>(key), keyLength, block);
  }
  uint8_t pad[64];
  uint8_t inner[16];
  Md5Context context;
  for (size_t i = 0; i < 64; ++i) {
    pad[i] = block[i] ^ 0x36;
  }
  MD5Init(context);
  MD5Update(context, pad, 64);
  MD5UpdateU(context, message, messageLength);
  MD5Final(context, inner);
  for (size_t i = 0; i < 64; ++i) {
    pad[i] = block[i] ^ 0x5c;
  }
  // MD5Final wiped the context after the inner hash, so the outer one starts afresh.
  MD5Init(context);
  MD5Update(context, pad, 64);
  MD5Update(context, inner, sizeof inner);
  std::string hex = MD5HexDigest(context);
  // Both arrays still hold the key or a plain XOR of it.
  explicit_bzero(block, sizeof block);
  explicit_bzero(pad, sizeof pad);
  return hex;
}

}  // namespace taruvo
