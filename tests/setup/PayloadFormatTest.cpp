/*
 * Checks the fixed 52-byte header, the timestamps and the entry names of the payload format.
 * Header and times are converted in both directions against hand-written bytes or known numbers,
 * so an error made alike in writing and reading still shows. Names are only judged: a plain name
 * gives a value, any other gives none.
 */
#include "setup/PayloadFormat.h"

#include <gtest/gtest.h>

#include "tests/setup/PayloadFixtures.h"

namespace taruvo {
namespace {

TEST(PayloadFormat, HeaderBytesBothWays) {
  PayloadHeader header;
  header.version = u"2.07";
  header.fileCount = 2;
  header.entrySize = 73;
  // entryOffset is not set above, yet 52 is expected: 16 version units (32 bytes) and five 32-bit
  // fields end there.
  EXPECT_EQ(test::ToHex(EncodePayloadHeader(header)), test::ToHex(test::HeaderBytes()));
  const PayloadHeader read = DecodePayloadHeader(test::HeaderBytes());
  EXPECT_EQ(read.version, u"2.07");
  EXPECT_EQ(read.noticeOffset, 0u);
  EXPECT_EQ(read.fileCount, 2u);
  EXPECT_EQ(read.entryOffset, 52u);
  EXPECT_EQ(read.entrySize, 73u);
  EXPECT_EQ(PayloadMarker(), test::MarkerBytes());
}

TEST(PayloadFormat, AVersionIsCutToFifteenUnitsAndAMissingNulEndsIt) {
  PayloadHeader header;
  header.version = u"0123456789abcdefgh";
  // The version field has 16 units and the writer keeps the last one for a NUL, so 18 characters
  // become 15. The reader must also stop after 16 units when no NUL comes.
  EXPECT_EQ(DecodePayloadHeader(EncodePayloadHeader(header)).version, u"0123456789abcde");
  const std::string noNul = test::HexBytes(
      "41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00") +
                            std::string(20, '\0');
  EXPECT_EQ(DecodePayloadHeader(noNul).version, u"AAAAAAAAAAAAAAAA");
}

TEST(PayloadFormat, LastWriteTimesBothWays) {
  struct Case {
    const char* name;
    PayloadTime time;
    uint64_t fileTime;
  };
  // Nanoseconds stay positive before 1970 too: -1 s and 999999900 ns are -10000000 + 9999999 = -1
  // step of 100 ns.
  const Case cases[] = {
      {"1970", {0, 0}, 116444736000000000ull},
      {"2024 with 100-ns steps", {1700000000, 123456700}, 116444736000000000ull + 17000000001234567ull},
      {"1969, one step before", {-1, 999999900}, 116444735999999999ull},
      {"1601", {-11644473600, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToPayloadTime(c.time), c.fileTime);
    const PayloadTime back = FromPayloadTime(c.fileTime);
    EXPECT_EQ(back.seconds, c.time.seconds);
    EXPECT_EQ(back.nanoseconds, c.time.nanoseconds);
  }
  EXPECT_EQ(ToPayloadTime({-20000000000, 0}), 0u);
  EXPECT_EQ(ToPayloadTime({0, 99}), ToPayloadTime({0, 0}));  // below 100 ns is dropped
  // Read as signed, UINT64_MAX would be -1, a time just before 1601.
  EXPECT_GT(FromPayloadTime(UINT64_MAX).seconds, 900000000000);
}

TEST(PayloadFormat, OnlyPlainFileNamesAreEntryNames) {
  struct Case {
    const char* name;
    std::string_view utf8;
    bool plain;
  };
  const Case cases[] = {
      {"ascii", "Taruvo.htm", true},
      {"japanese", "標準設定.exe", true},
      {"dots inside", "a..b", true},
      {"leading dot", ".hidden", true},
      {"empty", "", false},
      {"dot", ".", false},
      {"dot dot", "..", false},
      {"parent path", "../x", false},
      {"absolute", "/etc/passwd", false},
      {"slash inside", "a/b", false},
      {"backslash", "a\\b", false},
      {"NUL", std::string_view("a\0b", 3), false},
      {"newline", "a\nb", false},
      {"DEL", "a\x7f", false},
      {"C1 control", "a\xc2\x85", false},
      {"overlong slash", "a\xc0\xaf", false},
      {"cut sequence", "a\xe3\x81", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainEntryName(c.utf8).has_value(), c.plain);
  }
  EXPECT_TRUE(PlainEntryName(std::string(260, 'a')));
  EXPECT_FALSE(PlainEntryName(std::string(261, 'a')));
}

}  // namespace
}  // namespace taruvo
