/*
 * Checks Base64 encoding and decoding in memory, in chunks and from file to file. Known vectors
 * and odd inputs fix the rules: characters outside the alphabet are skipped and the first "=" ends
 * the data. Random bytes and the mail corpus then test encoder and decoder against each other. The
 * two file helpers write their input into a temporary folder, run the file functions and read the
 * result back.
 */
#include "codec/encoding/Base64.h"
#include "codec/encoding/Base64File.h"

#include <gtest/gtest.h>
#include "foundation/files/CFileMode.h"
#include "tests/codec/MailCorpusParts.h"
#include "tests/support/TestPaths.h"

#include <random>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

// The last vector needs both ends of the value range: FF FE FD splits into the six-bit values 63,
// 63, 59 and 61, written "//79".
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
  // Two leftover characters carry 12 bits and give one byte, three carry 18 and give two. A single
  // one has only six bits and gives nothing.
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
    // Four characters make at most three bytes, so size * 3 / 4 bounds the output; "YWI" gives 3 *
    // 3 / 4 = 2. The extra byte keeps the buffer from being empty when the bound is 0.
    std::string buffer(c.in.size() * 3 / 4 + 1, '\0');
    const size_t n = Base64DecodeBuffer(reinterpret_cast<uint8_t*>(buffer.data()), c.in.data(), c.in.size());
    EXPECT_LE(n, c.in.size() * 3 / 4);
    EXPECT_EQ(buffer.substr(0, n), c.out);
  }
}

TEST(Base64, ChunkedDecodingAgreesWithWholeDecoding) {
  // The word after the fill consists of Base64 letters, so it would show up in the output if
  // decoding did not stop there.
  const std::string_view input = "SGVs bG8s\r\nIFdv cmxk IQ==\r\nignored";
  for (const test::Cutting& cutting : test::CuttingsOf(input)) {
    SCOPED_TRACE(cutting.name);
    Base64Decoder decoder;
    std::string out;
    for (std::string_view piece : cutting.pieces) decoder.Feed(piece, out);
    // Finish comes after the last piece, wherever the cuts fell, even inside the "IQ==" group.
    decoder.Finish(out);
    EXPECT_EQ(out, "Hello, World!");
    EXPECT_TRUE(decoder.Ended());
  }
}

TEST(Base64, RandomBytesRoundTrip) {
  std::mt19937 gen(7);
  // The lengths cover all three remainders of a division by 3, both sides of the 57 bytes that
  // fill a 76-character line, and one byte more than 64 KB.
  for (size_t length : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 1000u, 65537u}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    const std::string encoded = Base64EncodeToString(bytes);
    // Each started group of three bytes gives four characters and no line breaks are added: 58
    // bytes give 60 / 3 * 4 = 80.
    EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(encoded), bytes);
  }
}

std::string EncodeFileBytes(const test::TempDir& dir, const std::string& bytes) {
  test::WriteFileBytes(dir / "in.bin", bytes);
  CXXFile in(65536);
  CXXFile out(65536);
  EXPECT_TRUE(in.Open(dir / "in.bin", CFileMode::modeRead));
  EXPECT_TRUE(out.Open(dir / "out.txt", CFileMode::modeCreate | CFileMode::modeWrite));
  Base64EncodeFile(in, out);
  // The output is closed before it is read back, so that buffered bytes have reached the file.
  out.Close();
  in.Close();
  return test::ReadFileBytes(dir / "out.txt");
}

// Both start and end are absolute offsets in the file. The start is set by seeking and only the
// end is passed to the decoder.
std::string DecodeFileBytes(const test::TempDir& dir, const std::string& text, uint64_t start, uint64_t end) {
  test::WriteFileBytes(dir / "enc.txt", text);
  CXXFile in(65536);
  CXXFile out(65536);
  EXPECT_TRUE(in.Open(dir / "enc.txt", CFileMode::modeRead));
  EXPECT_TRUE(out.Open(dir / "dec.bin", CFileMode::modeCreate | CFileMode::modeWrite));
  in.Seek(static_cast<int64_t>(start), SeekOrigin::Begin);
  EXPECT_TRUE(Base64DecodeFile(in, end, out));
  out.Close();
  return test::ReadFileBytes(dir / "dec.bin");
}

TEST(Base64, FilesEncodeIn76CharacterLines) {
  struct Case { size_t length; size_t lines; size_t lastLineChars; };
  constexpr Case kCases[] = {
      {0, 0, 0}, {1, 1, 4}, {56, 1, 76}, {57, 1, 76}, {58, 2, 4}, {56999, 1000, 76},
      {57000, 1000, 76}, {57001, 1001, 4}, {114000, 2000, 76}, {200000, 3509, 60},
  };
  test::TempDir dir;
  std::mt19937 gen(11);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    std::string bytes(c.length, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    const std::string text = EncodeFileBytes(dir, bytes);
    size_t lines = 0;
    size_t lastLine = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      // The last line must end in CR LF as well; without it this fails.
      ASSERT_NE(end, std::string::npos);
      lastLine = end - at;
      // Only the last line may be shorter than 76 characters.
      if (end + 2 < text.size()) {
        ASSERT_EQ(lastLine, 76u);
      }
      ++lines;
      at = end + 2;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(lastLine, c.lastLineChars);
    EXPECT_EQ(Base64Decode(text), bytes);
    EXPECT_EQ(DecodeFileBytes(dir, text, 0, text.size()), bytes);
  }
}

TEST(Base64, FileDecodingKeepsToItsRangeAndStopsAtTheFill) {
  test::TempDir dir;
  // Offsets 2 to 10 enclose just the eight coded characters. The letters on both sides are valid
  // Base64 and would spoil the result if they were read.
  EXPECT_EQ(DecodeFileBytes(dir, "xxYWJjZGVm\r\nyy", 2, 10), "abcdef");
  EXPECT_EQ(DecodeFileBytes(dir, "YWJj=ZGVm", 0, 9), "abc");
  // A start behind the end is an empty range: nothing is written and the call still succeeds.
  EXPECT_EQ(DecodeFileBytes(dir, "YWJj", 3, 2), "");
  // A group cut by the 64 KB window boundary.
  std::string big(65534, ' ');
  // Two characters of the group lie at offsets 65534 and 65535 and two behind the boundary, so the
  // decoder must carry half a group over.
  big += "YWJj";
  EXPECT_EQ(DecodeFileBytes(dir, big, 0, big.size()), "abc");
}

TEST(Base64, DecodesTheBase64PartsOfTheMailCorpus) {
  size_t parts = 0;
  for (const test::CorpusPart& part : test::EncodedCorpusParts()) {
    if (part.encoding != "base64") continue;
    SCOPED_TRACE(part.file.string());
    ++parts;
    const std::string bytes = Base64Decode(part.body);
    EXPECT_LE(bytes.size(), part.body.size() * 3 / 4);
    // Sound Base64 encodes back to the same characters, line breaks aside
    // (the last group may carry stray low bits).
    std::string letters;
    for (char c : part.body) {
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t') letters.push_back(c);
    }
    if (letters.size() % 4 == 0 && letters.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") == std::string::npos) {
      // The last group is left out of the comparison.
      const size_t full = letters.size() - 4;
      EXPECT_EQ(Base64EncodeToString(bytes).substr(0, full), letters.substr(0, full));
    }
  }
  // Keeps the test from passing without having found enough parts to check.
  EXPECT_GT(parts, 10u);
}

}  // namespace
}  // namespace taruvo
