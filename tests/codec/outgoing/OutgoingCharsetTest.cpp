/*
 * Covers the choice of charset for outgoing text in its three steps: ClassifyText reduces a text
 * to flags, ChooseOutgoingCharset matches these against the allowed charsets, and
 * CharsetNameForFlags turns the result into a label.
 */
#include "codec/outgoing/OutgoingCharset.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(ClassifyText, TellsNonAsciiAndOutsideJis) {
  struct Case {
    const char* name;
    std::u16string_view text;
    TextClass cls;
  };
  // Being in code page 932 isn't enough to count as JIS: the circled digit is outside. Of the two
  // similar tildes only the full-width one is inside, as it is the one that code page 932 maps to.
  const Case kCases[] = {
      {"empty", u"", 0},
      {"ascii", u"abc", 0},
      {"kanji and kana", u"漢字かなカナ", kTextNonAscii},
      {"full-width tilde", u"～", kTextNonAscii},
      {"circled digit", u"①", kTextNonAscii | kTextOutsideJis},
      {"half-width katakana", u"ｱｲｳ", kTextNonAscii | kTextOutsideJis},
      {"wave dash", u"〜", kTextNonAscii | kTextOutsideJis},
      {"latin accent", u"café", kTextNonAscii | kTextOutsideJis},
      {"surrogate pair", u"\U0002000B", kTextNonAscii | kTextOutsideJis},
      {"NUL alone is outside but not non-ASCII", std::u16string_view(u"a\0", 2), kTextOutsideJis},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyText(c.text), c.cls);
  }
}

TEST(ChooseOutgoingCharset, FollowsTheTable) {
  constexpr CharsetFlags A = kCharsetUsAscii, J = kCharsetIso2022Jp, U = kCharsetUtf8;
  constexpr TextClass kAscii = 0, kJis = kTextNonAscii, kOther = kTextNonAscii | kTextOutsideJis;
  struct Case {
    const char* name;
    CharsetFlags allowed;
    TextClass cls;
    CharsetFlags chosen;
  };
  // The order of preference depends on the class. ASCII text tries US-ASCII, then ISO-2022-JP,
  // then UTF-8; Japanese tries ISO-2022-JP, UTF-8, US-ASCII; other text tries UTF-8, ISO-2022-JP,
  // US-ASCII. The last in each order is returned even when it isn't allowed, hence the two
  // different answers for an empty mask.
  const Case kCases[] = {
      {"all allowed, ascii", A | J | U, kAscii, A},
      {"all allowed, japanese", A | J | U, kJis, J},
      {"all allowed, other", A | J | U, kOther, U},
      {"ascii only, japanese", A, kJis, A},
      {"ascii only, other", A, kOther, A},
      {"no ascii, ascii text", J | U, kAscii, J},
      {"utf-8 only, ascii text", U, kAscii, U},
      {"utf-8 only, japanese", U, kJis, U},
      {"jis only, other", J, kOther, J},
      {"ascii and jis, other", A | J, kOther, J},
      {"ascii and utf-8, japanese", A | U, kJis, U},
      {"nothing allowed, ascii", 0, kAscii, U},
      {"nothing allowed, japanese", 0, kJis, A},
      {"NUL alone counts as ascii", A | J | U, kTextOutsideJis, A},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseOutgoingCharset(c.allowed, c.cls), c.chosen);
  }
}

TEST(CharsetNameForFlags, GivesTheLabels) {
  EXPECT_EQ(CharsetNameForFlags(kCharsetUsAscii), "us-ascii");
  EXPECT_EQ(CharsetNameForFlags(kCharsetIso2022Jp), "iso-2022-jp");
  EXPECT_EQ(CharsetNameForFlags(kCharsetUtf8), "UTF-8");
  // With several flags set, ISO-2022-JP wins over UTF-8.
  EXPECT_EQ(CharsetNameForFlags(kCharsetIso2022Jp | kCharsetUtf8), "iso-2022-jp");
  EXPECT_EQ(CharsetNameForFlags(0), "");
}

}  // namespace
}  // namespace taruvo
