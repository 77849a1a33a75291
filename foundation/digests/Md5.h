// MD5 (RFC 1321) and HMAC-MD5 (RFC 2104) for the APOP and CRAM-MD5 logins.
// Contexts are plain values owned by the caller; nothing here is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace taruvo {

struct Md5Context {
  uint32_t count[2];    // bytes added so far: low half, high half
  uint32_t state[4];
  uint8_t buffer[64];   // the block being filled
};

void MD5Init(Md5Context& context);
void MD5Update(Md5Context& context, const void* bytes, uint32_t count);
// The same for counts that may not fit 32 bits.
void MD5UpdateU(Md5Context& context, const void* bytes, size_t count);
// Writes 16 bytes and wipes the context (it held secrets); MD5Init before reuse.
void MD5Final(Md5Context& context, uint8_t digest[16]);
// Mixes one 64-byte block into the state; the count is left alone.
void MD5Transform(Md5Context& context, const uint8_t block[64]);
// Finishes the context and returns the digest as 32 lowercase hex digits.
[[nodiscard]] std::string MD5HexDigest(Md5Context& context);

// HMAC-MD5 of the message under the key, as 32 lowercase hex digits. A key
// longer than 64 bytes is replaced by its MD5 digest.
[[nodiscard]] std::string HMACMD5Hex(const void* message, size_t messageLength,
                                     const void* key, size_t keyLength);

}  // namespace taruvo
