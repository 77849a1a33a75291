// The status line: base-94 fields at their offsets, the seal, and what the
// decoders refuse.
#include "store/files/StatusLine.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

std::string Encoded(const MAILADDATA& record) {
  std::string line(kMailStatusLineLength, '\0');
  EncodeMailStatusLine(line.data(), record);
  return line;
}

TEST(StatusLineTest, FieldsAreBase94AtTheirOffsets) {
  struct Case {
    const char* name;
    uint32_t id;
    std::string_view digits;
  };
  // Digits run from '!' (33) for 0 to '~' (126) for 93, the most significant first. So 94 is one
  // 94 and no ones: a '"' in the fourth place and a '!' in the fifth.
  constexpr Case kCases[] = {{"zero", 0, "!!!!!"}, {"one", 1, "!!!!\""}, {"ninety-four", 94, "!!!\"!"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MAILADDATA record;
    record.id = c.id;
    EXPECT_EQ(Encoded(record).substr(2, 5), c.digits);
  }
  MAILADDATA record;
  record.flags = MailFlag::kChanged | MailFlag::kUnread;
  record.kind = 0x12;
  record.internalHeaderLength = 94;
  const std::string line = Encoded(record);
  EXPECT_EQ(line.substr(0, 2), "X\x08");
  EXPECT_EQ(line.substr(37, 5), "!!!!a");  // 0x40 = 64: the changed bit is never written
  EXPECT_EQ(line.substr(47, 3), "!!3");    // 0x12 = 18
  EXPECT_EQ(line.substr(50, 3), "!\"!");
  EXPECT_EQ(line.substr(68), "!!!!!!!");
}

TEST(StatusLineTest, RoundTripAndSeal) {
  MAILADDATA record;
  record.id = 4242;
  record.date = 0x12345678;
  record.timestamp = -5;  // stored as its bit pattern
  record.timestamp2 = 1700000000;
  record.number = 17;
  record.flags = 0x40041;
  // The largest 32-bit value needs five base-94 digits: four stop at 78,074,895, five reach
  // 7,339,040,223.
  record.key = 0xFFFFFFFF;
  record.kind = 0x10;
  record.internalHeaderLength = 300;
  record.length = 123456;
  const std::string line = Encoded(record);
  MAILADDATA decoded;
  // Set to something other than 0 so that the check below proves the decoder resets it, and does
  // not merely find the default.
  decoded.parentId = 9;
  ASSERT_TRUE(DecodeMailStatusLine(decoded, line));
  EXPECT_EQ(decoded.id, 4242u);
  EXPECT_EQ(decoded.date, 0x12345678u);
  EXPECT_EQ(decoded.timestamp, -5);
  EXPECT_EQ(decoded.timestamp2, 1700000000);
  EXPECT_EQ(decoded.number, 17u);
  EXPECT_EQ(decoded.flags, 0x40041u);
  EXPECT_EQ(decoded.key, 0xFFFFFFFFu);
  EXPECT_EQ(decoded.kind, 0x10);
  EXPECT_EQ(decoded.internalHeaderLength, 300);
  EXPECT_EQ(decoded.parentId, 0u);
  EXPECT_EQ(decoded.referenceDistance, kUnresolvedReference);
  EXPECT_EQ(decoded.cacheOffset, kNoCacheOffset);
  uint64_t length = 0;
  EXPECT_EQ(ReadStatusSeal(line, length), StatusSeal::Sealed);
  EXPECT_EQ(length, 123456u);

  std::string unsealed = line;
  // A seal area of nothing but zero digits reads as no seal at all, which is told apart from a
  // seal that does not match.
  unsealed.replace(kSealOffset, 22, 22, '!');
  EXPECT_EQ(ReadStatusSeal(unsealed, length), StatusSeal::Unsealed);
  // Starts after the two mark bytes and runs through the fields into the first 15 of the 22
  // characters blanked above, so a change in a field breaks the seal just as one in the seal does.
  for (size_t at = 2; at < kSealOffset + 15; ++at) {
    SCOPED_TRACE(at);
    std::string changed = line;
    // Either replacement is a valid digit and differs from what was there, so the line stays well
    // formed and only the seal can give the change away.
    changed[at] = changed[at] == '!' ? '"' : '!';
    EXPECT_EQ(ReadStatusSeal(changed, length), StatusSeal::Broken);
  }
}

TEST(StatusLineTest, DecodersRefuseShortOrForeignLines) {
  const std::string line = Encoded(MAILADDATA{});
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"74 bytes", line.substr(0, 74)},
      {"no mark", "Y" + line.substr(1)},
      {"digit below range", line.substr(0, 10) + " " + line.substr(11)},
      {"digit above range", line.substr(0, 45) + "\x7F" + line.substr(46)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MAILADDATA record;
    // The id at offsets 2 to 6 is intact in the rows with a bad digit, which comes later in the
    // line. A decoder that stored fields as it read them would have overwritten the 77 before
    // refusing.
    record.id = 77;
    EXPECT_FALSE(DecodeMailStatusLine(record, c.text));
    EXPECT_EQ(record.id, 77u);
  }
  MAILADDATA base;
  // The base line is the leading part of a mail line, so a prefix of exactly that length decodes
  // and one byte less is refused.
  EXPECT_TRUE(DecodeBaseStatusLine(base, line.substr(0, kBaseStatusLineLength)));
  EXPECT_FALSE(DecodeBaseStatusLine(base, line.substr(0, kBaseStatusLineLength - 1)));
}

}  // namespace
}  // namespace taruvo
