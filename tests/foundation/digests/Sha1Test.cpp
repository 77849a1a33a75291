/*
 * Checks SHA-1 against published examples fed in one piece, then against OpenSSL for random
 * messages cut into pieces. The second test goes through Sha1Reset and Sha1UpdateAlias, so both
 * sets of entry points are covered. In either case a context is started, fed and finished into a
 * 20-byte buffer.
 */
#include "foundation/digests/Sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/digests/DigestHex.h"

namespace taruvo {
namespace {

std::string Sha1HexOf(const void* message, size_t length) {
  Sha1Context context;
  Sha1Init(context);
  Sha1Update(context, message, static_cast<uint32_t>(length));
  uint8_t digest[20];
  Sha1Final(context, digest);
  return DigestHex(digest, sizeof digest);
}

// The 56-byte example needs a second block because the padding byte and the 8-byte length no
// longer fit: 56 + 1 + 8 = 65. The million letters fill exactly 15625 blocks, so there the padding
// takes a block of its own.
TEST(Sha1, ReproducesTheFips180Examples) {
  struct Case {
    const char* name;
    std::string message;
    const char* hex;
  };
  const Case kCases[] = {
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"one block", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"a million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sha1HexOf(c.message.data(), c.message.size()), c.hex);
  }
}

TEST(Sha1, PiecesOfAnySizeGiveTheDigestOpenSslGives) {
  std::mt19937 random(180);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> message(random() % 1000);
    for (uint8_t& b : message) {
      b = static_cast<uint8_t>(random());
    }
    uint8_t expected[EVP_MAX_MD_SIZE];
    unsigned int expectedLength = 0;
    ASSERT_EQ(EVP_Digest(message.data(), message.size(), expected, &expectedLength, EVP_sha1(), nullptr), 1);
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
      SCOPED_TRACE("round " + std::to_string(round) + " piece " + std::to_string(piece));
      Sha1Context context;
      // Reset and the alias must behave exactly like Init and Update.
      Sha1Reset(context);
      // An empty message makes no update call at all, so finishing directly after the reset must
      // give the digest of no data.
      for (size_t at = 0; at < message.size(); at += piece) {
        // The minimum shortens the last piece: 100 bytes in pieces of 63 are fed as 63 and 37.
        Sha1UpdateAlias(context, message.data() + at, static_cast<uint32_t>(std::min(piece, message.size() - at)));
      }
      uint8_t digest[20];
      Sha1Final(context, digest);
      EXPECT_EQ(DigestHex(digest, sizeof digest), DigestHex(expected, expectedLength));
    }
  }
}

}  // namespace
}  // namespace taruvo
