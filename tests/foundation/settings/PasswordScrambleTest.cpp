/*
 * Round-trips passwords through both stored forms and checks that damaged stored text is refused.
 * The wide form stores four characters per UTF-16 unit, the older byte form two per byte, and each
 * has its own reader. Both readers return an optional, so a refused text stays distinct from an
 * empty password.
 */
#include "foundation/settings/PasswordScramble.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

TEST(PasswordScramble, WidePasswordsComeBack) {
  struct Case {
    const char* name;
    std::u16string_view password;
  };
  // The view with an explicit length of 5 keeps the NUL: a, NUL, U+FFFF and the two surrogates of
  // the emoji.
  const Case kCases[] = {
      {"ascii", u"secret"},
      {"japanese", u"\u30D1\u30B9\u30EF\u30FC\u30C9"},
      {"NUL and high units", std::u16string_view(u"a\0\uFFFF\U0001F600", 5)},
      {"longer than the key", u"0123456789abcdefghijklmnopqrstuvwxyz"},
      {"empty", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string stored = ScramblePassword(c.password);
    EXPECT_EQ(stored.size(), c.password.size() * 4);
    // Searching for an empty string finds it at 0, so the empty password needs its own expected
    // value.
    EXPECT_EQ(stored.find(c.password.substr(0, 3)), c.password.empty() ? 0 : std::u16string::npos);
    for (const char16_t unit : stored) {
      EXPECT_TRUE(unit > u' ' && unit < 0x7F && unit != u'=' && unit != u';');
    }
    EXPECT_EQ(UnscramblePasswordWide(stored), std::u16string(c.password));
  }
}

TEST(PasswordScramble, SamePrefixScramblesDifferently) {
  // The chaining makes a repeated character look different each time.
  const std::u16string stored = ScramblePassword(u"aaaaaaaaaaaaaaaaaaaa");
  // Offset 64 is 16 * 4, well inside the 80 characters that twenty units give.
  EXPECT_NE(stored.substr(0, 4), stored.substr(64, 4));
}

TEST(PasswordScramble, OlderByteForm) {
  const std::string password = "\x83\x70\x83\x58pass";
  const std::u16string stored = ScramblePasswordBytes(password);
  EXPECT_EQ(stored.size(), password.size() * 2);
  EXPECT_EQ(UnscramblePassword(stored), password);
  EXPECT_EQ(UnscramblePassword(u""), std::string());
}

TEST(PasswordScramble, DamagedStoredTextIsRefused) {
  const std::u16string stored = ScramblePassword(u"pw");
  struct Case {
    const char* name;
    std::u16string text;
  };
  // "pw" is stored as 8 characters. Six of them still form whole pairs, but not a whole number of
  // four-character units.
  const Case kCases[] = {
      {"cut short", stored.substr(0, stored.size() - 1)},
      {"odd unit count", stored.substr(0, 6)},
      {"foreign character", u"!" + stored.substr(1)},
      {"alphabets swapped", stored.substr(1, 1) + stored.substr(0, 1) + stored.substr(2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(UnscramblePasswordWide(c.text).has_value());
  }
  EXPECT_FALSE(UnscramblePassword(u"G").has_value());
  EXPECT_FALSE(UnscramblePassword(u"Gz").has_value());
}

}  // namespace
}  // namespace taruvo
