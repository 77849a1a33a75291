/*
 * Checks the conversion between member numbers and eight-character ids: three letters read as
 * base-26 digits, times 100000, plus five decimal digits. Numbers past ZZZ99999 become stars,
 * which read back as -2, while other texts that are no id give -1.
 */
#include "migrate/MemberIds.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(MemberIds, NumbersToTextAndBack) {
  struct Case {
    const char* name;
    uint32_t number;
    std::string_view text;
  };
  const Case kCases[] = {
      {"zero", 0, "AAA00000"},
      {"digits keep their zeros", 42, "AAA00042"},
      {"one letter step", 100000, "AAB00000"},
      {"a real looking id", ((7 * 26 + 4) * 26 + 11) * 100000u + 1234, "HEL01234"},
      {"largest", 1757599999, "ZZZ99999"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MemberNumberToIdText(c.number), c.text);
    EXPECT_EQ(IdTextToMemberNumber(c.text), static_cast<int32_t>(c.number));
  }
}

TEST(MemberIds, UnknownNumbersHaveStars) {
  // The first is 26 * 26 * 26 * 100000, one past the largest id.
  for (const uint32_t number : {1757600000u, 1757600001u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    EXPECT_EQ(MemberNumberToIdText(number), "********") << number;
  }
}

TEST(MemberIds, TextsInEveryForm) {
  struct Case {
    const char* name;
    std::string_view text;
    int32_t number;
  };
  const int32_t abc = ((0 * 26 + 1) * 26 + 2) * 100000 + 12345;
  // The case with a NUL passes its length, since a plain literal would end there.
  const Case kCases[] = {
      {"upper case", "ABC12345", abc},
      {"lower case", "abc12345", abc},
      // Ａｂｃ１２３４５ in code page 932.
      {"full width", "\x82\x60\x82\x82\x82\x83\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54", abc},
      {"stars", "********", -2},
      {"two letters, six digits", "AB123456", -1},
      {"seven characters", "ABC1234", -1},
      {"nine characters", "ABC123456", -1},
      {"letter among the digits", "ABC1234X", -1},
      {"NUL inside", std::string_view("ABC\0" "2345", 8), -1},
      {"empty", "", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IdTextToMemberNumber(c.text), c.number);
  }
}

}  // namespace
}  // namespace taruvo
