/*
 * Checks MD5 and HMAC-MD5 against published vectors and against OpenSSL on random input. A digest
 * is made by initialising a context, feeding it the message in one or more pieces and asking for
 * the hex text. The comparisons are made on hex strings, with OpenSSL's raw bytes passed through
 * DigestHex first.
 */
#include "foundation/digests/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/digests/DigestHex.h"

namespace taruvo {
namespace {

std::string Md5HexOf(std::string_view message) {
  Md5Context context;
  MD5Init(context);
  MD5UpdateU(context, message.data(), message.size());
  return MD5HexDigest(context);
}

// The generator is taken by reference so that successive calls go on in its sequence; a copy would
// return the same bytes again.
std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (uint8_t& b : bytes) {
    b = static_cast<uint8_t>(random());
  }
  return bytes;
}

std::string OpenSslMd5Hex(const std::vector<uint8_t>& message) {
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr), 1);
  return DigestHex(digest, length);
}

TEST(Md5, ReproducesTheRfc1321TestSuite) {
  struct Case {
    std::string_view message;
    const char* hex;
  };
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Md5HexOf(c.message), c.hex);
  }
}

TEST(Md5, PiecesOfAnySizeGiveTheDigestOpenSslGives) {
  std::mt19937 random(1321);
  for (int round = 0; round < 60; ++round) {
    const std::vector<uint8_t> message = RandomBytes(random, random() % 1000);
    const std::string expected = OpenSslMd5Hex(message);
    // MD5 works on 64-byte blocks, so 63, 64 and 65 leave the buffered remainder just short of, at
    // and just past a block. The last entry feeds the message whole. For an empty message it is 0,
    // which would make a step of 0, but the loop below then does not run at all.
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, message.size()}) {
      SCOPED_TRACE("round " + std::to_string(round) + " piece " + std::to_string(piece));
      Md5Context context;
      MD5Init(context);
      for (size_t at = 0; at < message.size(); at += piece) {
        MD5Update(context, message.data() + at, static_cast<uint32_t>(std::min(piece, message.size() - at)));
      }
      EXPECT_EQ(MD5HexDigest(context), expected);
    }
  }
}

TEST(Md5, LengthsPastTheLowHalfOfTheBitCount) {
  // From 2^29 bytes on the message length in bits needs the high 32-bit half.
  const std::vector<uint8_t> chunk(size_t{1} << 20, 'x');
  // 513 chunks of 1 MiB are 537919488 bytes or 4303355904 bits, which is 2^32 + 8388608. The high
  // half of the count thus becomes 1, and the low half is not 0 either, so losing or swapping a
  // half changes the digest.
  const int chunks = 513;
  Md5Context context;
  MD5Init(context);
  EVP_MD_CTX* oracle = EVP_MD_CTX_new();
  ASSERT_EQ(EVP_DigestInit_ex(oracle, EVP_md5(), nullptr), 1);
  for (int i = 0; i < chunks; ++i) {
    MD5Update(context, chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_EQ(EVP_DigestUpdate(oracle, chunk.data(), chunk.size()), 1);
  }
  // Three more bytes make the total no multiple of 64, so the final step has to pad a partly
  // filled block.
  MD5Update(context, "abc", 3);
  ASSERT_EQ(EVP_DigestUpdate(oracle, "abc", 3), 1);
  uint8_t expected[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ASSERT_EQ(EVP_DigestFinal_ex(oracle, expected, &length), 1);
  EVP_MD_CTX_free(oracle);
  EXPECT_EQ(MD5HexDigest(context), DigestHex(expected, length));
}

TEST(HmacMd5, ReproducesTheRfc2104AndRfc2202Vectors) {
  struct Case {
    const char* name;
    // Key and message are std::string with an explicit length, as several cases hold raw bytes
    // that are not text.
    std::string key;
    std::string message;
    const char* hex;
  };
  std::string key25;
  for (char b = 1; b <= 25; ++b) {
    key25 += b;
  }
  const Case kCases[] = {
      {"short key", std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {"text key", "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {"binary data", std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
      {"25-byte key", key25, std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
      {"truncation case", std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
      {"80-byte key", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {"80-byte key, long data", std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "6f630fad67cda0ee1fb1f562db3aa53e"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Keys longer than the 64-byte block are hashed first and the 16-byte digest is used in their
    // place. The two 80-byte cases take that path, and the second one also has a message longer
    // than a block.
    EXPECT_EQ(HMACMD5Hex(c.message.data(), c.message.size(), c.key.data(), c.key.size()), c.hex);
  }
}

TEST(HmacMd5, AgreesWithOpenSslForKeysAroundTheBlockSize) {
  std::mt19937 random(2104);
  // Lengths 63 and 64 are padded or used as they are, while 65 is the first to be hashed down.
  // Length 0 covers a key made of padding alone.
  for (size_t keyLength : {0, 1, 63, 64, 65, 200}) {
    SCOPED_TRACE("key length " + std::to_string(keyLength));
    const std::vector<uint8_t> key = RandomBytes(random, keyLength);
    const std::vector<uint8_t> message = RandomBytes(random, random() % 300);
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL wants a non-null key pointer even for an empty key.
    const uint8_t empty = 0;
    ASSERT_NE(HMAC(EVP_md5(), key.empty() ? &empty : key.data(), static_cast<int>(key.size()),
                   message.data(), message.size(), digest, &length),
              nullptr);
    // For key length 0 the vector's data pointer may be null, so this call also covers a null key
    // with size 0.
    EXPECT_EQ(HMACMD5Hex(message.data(), message.size(), key.data(), key.size()), DigestHex(digest, length));
  }
}

}  // namespace
}  // namespace taruvo
