/*
 * Checks Base64 encoding and decoding against fixed vectors, damaged or unusual input and random
 * bytes. The whole-string decoder, the buffer decoder and the streaming decoder are held to the
 * same rules: characters outside the alphabet are skipped, the first fill character ends the data,
 * and leftover characters give the whole bytes they hold.
 */
#include "codec/Base64.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(Base64, EncodesTheVectorsOfRfc4648) {
  struct Case { std::string_view in, out; };
  constexpr Case kCases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
      {"a", "YQ=="},     {"ab", "YWI="},        {"\xff\xfe\xfd", "//79"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Base64EncodeToString(c.in), c.out);
    EXPECT_EQ(Base64Decode(c.out), c.in);
  }
}

TEST(Base64, DecodingSkipsStrangersAndStopsAtTheFirstFill) {
  struct Case { const char* name; std::string_view in, out; };
  constexpr Case kCases[] = {
      {"blank and line break inside", "YW Jj\r\n", "abc"},
      {"two leftover characters", "YQ", "a"},
      {"three leftover characters", "YWI", "ab"},
      {"one leftover character", "Y", ""},
      {"fill ends the data", "YWJj=YWJj", "abc"},
      {"punctuation skipped", "Y*W.J-j", "abc"},
      {"8-bit bytes skipped", "Y\x80W\xffJj", "abc"},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Base64Decode(c.in), c.out);
    // Four characters give three bytes, so size * 3 / 4 bounds the output, rounded down: "YWI"
    // gives at most 9 / 4 = 2 bytes.
    std::string buffer(c.in.size() * 3 / 4 + 1, '\0');
    const size_t n = Base64DecodeBuffer(reinterpret_cast<uint8_t*>(buffer.data()), c.in.data(), c.in.size());
    EXPECT_LE(n, c.in.size() * 3 / 4);
    EXPECT_EQ(buffer.substr(0, n), c.out);
  }
}

TEST(Base64, ChunkedDecodingAgreesWithWholeDecoding) {
  // The tail "ignored" is made of alphabet letters, so it would be decoded if the decoder forgot
  // between two pieces that the fill had come.
  const std::string_view input = "SGVs bG8s\r\nIFdv cmxk IQ==\r\nignored";
  for (const test::Cutting& cutting : test::CuttingsOf(input)) {
    SCOPED_TRACE(cutting.name);
    Base64Decoder decoder;
    std::string out;
    for (std::string_view piece : cutting.pieces) decoder.Feed(piece, out);
    decoder.Finish(out);
    EXPECT_EQ(out, "Hello, World!");
    EXPECT_TRUE(decoder.Ended());
  }
}

TEST(Base64, RandomBytesRoundTrip) {
  std::mt19937 gen(7);
  for (size_t length : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 1000u, 65537u}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    const std::string encoded = Base64EncodeToString(bytes);
    // Each started group of three bytes takes four characters and no line breaks are added: 57
    // bytes give 76 characters, 58 give 80.
    EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(encoded), bytes);
  }
}

}  // namespace
}  // namespace taruvo
