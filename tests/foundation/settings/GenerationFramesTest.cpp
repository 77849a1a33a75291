// The frames of generation files against hand-written fixtures, and every
// kind of damage to them. CRC values in the fixtures come from an outside
// CRC-16/CCITT tool, not from this program.
#include "foundation/settings/GenerationFrames.h"

#include <gtest/gtest.h>

#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;
using test::ToHex;

// Builds and parses text and object generations against fixed byte strings in both directions, so
// a change that alters builder and parser alike still fails. A text file is a 64-byte header, its
// CRC, a 4-byte little-endian body length, the body with every bit inverted, and the body's CRC;
// an object file puts the header length in front and stores its image unchanged. The damage tests
// start from these fixtures, spoil them and expect the parser to return no value.
const std::string kZeroFileHeader = std::string(64, '\0');

// SETTING.DAT0 holding the line "a=1" (UTF-8 with byte-order mark).
std::string SettingGeneration0() {
  // The body is 7 bytes, the byte-order mark, "a=1" and a newline, each stored as its complement:
  // EF becomes 10 and 31 becomes CE. The whole file is 64 + 2 + 4 + 7 + 2 = 79 bytes.
  return kZeroFileHeader + HexBytes("DA D6 | 07 00 00 00 | 10 44 40 9E C2 CE F5 | 71 2F");
}
// SETTING.DAT1 holding the line "a=2".
std::string SettingGeneration1() {
  return kZeroFileHeader + HexBytes("DA D6 | 07 00 00 00 | 10 44 40 9E C2 CD F5 | 22 7A");
}

// An object generation whose image is the bytes 01 00 00 00.
std::string ObjectGeneration() {
  return HexBytes("40 00 00 00") + kZeroFileHeader + HexBytes("DA D6 | 04 00 00 00 | 01 00 00 00 | 74 F2");
}

TEST(GenerationFramesTest, TextFixtures) {
  struct Case { const char* name; std::string file; std::string body; };
  const Case cases[] = {
      {"generation 0", SettingGeneration0(), HexBytes("EF BB BF") + "a=1\n"},
      {"generation 1", SettingGeneration1(), HexBytes("EF BB BF") + "a=2\n"},
      {"empty body", kZeroFileHeader + HexBytes("DA D6 | 00 00 00 00 | FF FF"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GenerationHeader header{};
    EXPECT_EQ(ToHex(BuildTextGeneration(header, c.body)), ToHex(c.file));
    std::optional<std::string> body = ParseTextGeneration(c.file, &header);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, c.body);
  }
}

TEST(GenerationFramesTest, NonZeroHeaderWithMatchingCrc) {
  GenerationHeader header{};
  header[0] = 0x41;  // "A" then 63 zero bytes
  const std::string file = "A" + std::string(63, '\0') + HexBytes("BC DA | 00 00 00 00 | FF FF");
  // Starts as zeros, unlike the header in the file, so the comparison below holds only if parsing
  // copies the header out.
  GenerationHeader read{};
  ASSERT_TRUE(ParseTextGeneration(file, &read).has_value());
  EXPECT_EQ(read, header);
  EXPECT_EQ(ToHex(BuildTextGeneration(header, "")), ToHex(file));
}

TEST(GenerationFramesTest, ObjectFixture) {
  GenerationHeader header{};
  EXPECT_EQ(ToHex(BuildObjectGeneration(header, HexBytes("01 00 00 00"))), ToHex(ObjectGeneration()));
  std::optional<std::string> image = ParseObjectGeneration(ObjectGeneration(), &header);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(ToHex(*image), "01 00 00 00");
}

TEST(GenerationFramesTest, BytesAfterTheBodyCrcAreIgnored) {
  EXPECT_TRUE(ParseTextGeneration(SettingGeneration0() + "xyz").has_value());
  EXPECT_TRUE(ParseObjectGeneration(ObjectGeneration() + "xyz").has_value());
}

// Every shorter file is damaged, wherever it ends.
TEST(GenerationFramesTest, TruncationAtEveryByte) {
  const std::string text = SettingGeneration0();
  // Lengths 0 to 78 of 79 are tried; the last lacks just one byte of the body CRC.
  for (size_t length = 0; length < text.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(ParseTextGeneration(text.substr(0, length)).has_value());
  }
  const std::string object = ObjectGeneration();
  for (size_t length = 0; length < object.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(ParseObjectGeneration(object.substr(0, length)).has_value());
  }
}

TEST(GenerationFramesTest, FlippedByteInEachRegion) {
  struct Case { const char* name; bool object; size_t offset; };
  constexpr Case cases[] = {
      {"text header", false, 10},
      {"text header CRC", false, 65},
      {"text length", false, 66},
      {"text length high byte", false, 69},
      {"text body", false, 72},
      {"text body CRC", false, 77},
      {"object header length", true, 0},
      {"object header", true, 40},
      {"object header CRC", true, 68},
      {"object length", true, 70},
      {"object image", true, 74},
      {"object image CRC", true, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.object ? ObjectGeneration() : SettingGeneration0();
    // Flips one bit, 0x10. In a length this also moves the end: 07 becomes 17 hex, so the text
    // body would need 23 bytes where 7 are left before its CRC.
    file[c.offset] = static_cast<char>(file[c.offset] ^ 0x10);
    EXPECT_FALSE((c.object ? ParseObjectGeneration(file) : ParseTextGeneration(file)).has_value());
  }
}

TEST(GenerationFramesTest, HeaderLengthOtherThan64) {
  // These are 0, 63, 65 and 0x01000040; the last has the right low byte, so all four bytes must
  // count in the comparison.
  for (const char* length : {"00 00 00 00", "3F 00 00 00", "41 00 00 00", "40 00 00 01"}) {
    SCOPED_TRACE(length);
    std::string file = ObjectGeneration();
    file.replace(0, 4, HexBytes(length));
    EXPECT_FALSE(ParseObjectGeneration(file).has_value());
  }
}

TEST(GenerationFramesTest, LengthBeyondTheFile) {
  std::string text = SettingGeneration0();
  // Offset 66 is the text length. Added to an offset in 32 bits, 0xFFFFFFFF would wrap round to a
  // small position, so the bounds check must not overflow.
  text.replace(66, 4, HexBytes("FF FF FF FF"));
  EXPECT_FALSE(ParseTextGeneration(text).has_value());
  std::string object = ObjectGeneration();
  object.replace(70, 4, HexBytes("FF FF FF 7F"));
  EXPECT_FALSE(ParseObjectGeneration(object).has_value());
}

}  // namespace
}  // namespace taruvo
