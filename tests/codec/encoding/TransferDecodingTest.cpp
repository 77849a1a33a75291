/*
 * Runs DecodeTransferToFile over one part inside a larger file and compares the result flag and
 * the decoded bytes. The Decode helper writes text before the part, the part itself and a
 * delimiter after it to a temporary file, then asks for just the part's range, so a decoder that
 * starts early or runs on shows up as extra bytes or a failure. The table covers small inputs for
 * each kind of encoding; BinHex is checked against a decoder that reads from memory, and base64
 * also with a part far larger than 65536 bytes.
 */
#include "codec/encoding/TransferDecoding.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/encoding/BinHexSource.h"
#include "codec/encoding/CBinHexDecoder.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

constexpr std::string_view kPrefix = "stored text before the part\r\n";

// The BinHex block of the decoder's own tests (made with an independent encoder).
constexpr std::string_view kHello =
    "(This file must be converted with BinHex 4.0)\r\n"
    "\r\n"
    ":#@KPE'a[,R4iG!\"849K8G(4iG!#3\"3m!N!6QY%KPE'a[,#\"#D@j)CAJK#Y$&!!!:\r\n";

// The flag and the bytes are judged separately, because a failed decode can still have written
// output: uuencode that is cut short gives false together with "abc".
struct Decoded {
  bool ok;
  std::string bytes;
};

// The range is given as two file offsets, start and end, not as a start and a length. The prefix
// is 29 bytes, so a 12-byte part is decoded from 29 to 41, and "--next" begins at 41.
Decoded Decode(TransferDecoding decoding, bool keep, std::string_view part) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "log", std::string(kPrefix) + std::string(part) + "--next\r\n");
  CXXFile source(65536);
  EXPECT_TRUE(source.Open(temp / "log", CFileMode::modeRead));
  CXXMemFile target;
  target.Open("target");
  const bool ok = DecodeTransferToFile(decoding, keep, source, kPrefix.size(), kPrefix.size() + part.size(), target);
  return {ok, std::string(target.GetContents())};
}

TEST(TransferDecodingTest, DecodesEachEncodingFromItsRange) {
  struct Case {
    const char* name;
    TransferDecoding decoding;
    bool keep;
    std::string_view in;
    bool ok;
    std::string_view out;
  };
  // With keep false, a plain or quoted-printable part loses its last line break, and just that
  // one: "x\r\ny\r\n" gives "x\r\ny". In "a=3Db=\r\nc", "=3D" is an equals sign and the "=" at the
  // line end joins the lines, hence "a=bc".
  const Case kCases[] = {
      {"base64", TransferDecoding::Base64, false, "YWJj\r\nZGVm\r\n", true, "abcdef"},
      {"base64 stops at fill", TransferDecoding::Base64, false, "YQ==\r\nYWJj\r\n", true, "a"},
      {"quoted-printable, break belongs to the delimiter", TransferDecoding::QuotedPrintable, false,
       "a=3Db=\r\nc\r\n", true, "a=bc"},
      {"quoted-printable keeps its break", TransferDecoding::QuotedPrintable, true, "a=3Db=\r\nc\r\n", true,
       "a=bc\r\n"},
      {"quoted-printable with a bad escape", TransferDecoding::QuotedPrintable, true, "=4G", false, "=4G"},
      {"none, break belongs to the delimiter", TransferDecoding::None, false, "abc\r\n", true, "abc"},
      {"none keeps its break", TransferDecoding::None, true, "abc\r\n", true, "abc\r\n"},
      {"unknown is copied", TransferDecoding::Unknown, false, "x\r\ny\r\n", true, "x\r\ny"},
      {"uuencode after text", TransferDecoding::Uuencode, false, "text\r\nbegin 644 a\r\n#86)C\r\n`\r\nend\r\n",
       true, "abc"},
      {"uuencode without begin", TransferDecoding::Uuencode, false, "#86)C\r\n`\r\nend\r\n", false, ""},
      {"uuencode begin is case-sensitive", TransferDecoding::Uuencode, false, "BEGIN 644 a\r\n#86)C\r\n`\r\n",
       false, ""},
      {"uuencode cut short", TransferDecoding::Uuencode, false, "begin 644 a\r\n#86)C\r\n", false, "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.decoding, c.keep, c.in);
    EXPECT_EQ(decoded.ok, c.ok);
    EXPECT_EQ(decoded.bytes, c.out);
  }
}

TEST(TransferDecodingTest, BinHexFromAFileRangeMatchesMemory) {
  BinHexTextSource memory(kHello);
  std::string expected;
  CBinHexDecoder reference(memory, [&](std::string_view data) { expected += data; });
  ASSERT_TRUE(reference.Decode());
  // Without this, two decoders that both wrote nothing would count as a match.
  ASSERT_FALSE(expected.empty());

  const Decoded decoded = Decode(TransferDecoding::BinHex, false, kHello);
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.bytes, expected);
  std::string broken(kHello);
  // The choice between two letters guarantees a change whatever stood there. Both belong to the
  // BinHex alphabet, so the decode has to fail on damaged header data, not on an illegal
  // character.
  broken[60] = broken[60] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(Decode(TransferDecoding::BinHex, false, broken).ok);
}

TEST(TransferDecodingTest, LargeBase64GoesThroughInPieces) {
  std::string data;
  // The added i / 256 makes neighbouring 256-byte blocks differ, so blocks that are swapped or
  // repeated are noticed. 300000 divides by 3, which keeps data[i + 2] in range and needs no "="
  // fill.
  for (int i = 0; i < 300000; ++i) data.push_back(static_cast<char>(i * 7 + i / 256));
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t i = 0; i < data.size(); i += 3) {
    // The casts to uint8_t come before the shifts because a negative char would spread its sign
    // bits over the other two bytes.
    const uint32_t group = static_cast<uint8_t>(data[i]) << 16 | static_cast<uint8_t>(data[i + 1]) << 8 |
                           static_cast<uint8_t>(data[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) encoded.push_back(kAlphabet[(group >> shift) & 63]);
    // 19 groups make 76 characters, and the break brings a line to 78, so the remainder is 76
    // exactly at each line end.
    if (encoded.size() % 78 == 76) encoded += "\r\n";
  }
  const Decoded decoded = Decode(TransferDecoding::Base64, false, encoded);
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.bytes, data);
}

}  // namespace
}  // namespace taruvo
