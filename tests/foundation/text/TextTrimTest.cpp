/*
 * Compares the trimming functions on the same inputs, since they differ in which characters they
 * strip and at which end. The wide ones work on UTF-16; the ANSI ones read cp932, where a byte
 * that looks like a blank or a letter may be the second half of a character. Upper-casing is
 * checked for the same care with second bytes.
 */
#include "foundation/text/TextTrim.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(TextTrim, WideTrims) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view both;
    std::u16string_view right;
    std::u16string_view newlines;
  };
  // The full trims strip space, tab, CR, LF and U+3000, but not the no-break space U+00A0. The
  // newline trim strips CR and LF only and stops at the first other character, so "x " keeps its
  // blank.
  const Case kCases[] = {
      {"plain", u"abc", u"abc", u"abc", u"abc"},
      {"blanks", u" \t\r\na b\r\n \t", u"a b", u" \t\r\na b", u" \t\r\na b\r\n \t"},
      {"ideographic space", u"\u3000x\u3000", u"x", u"\u3000x", u"\u3000x\u3000"},
      {"line ends only", u"x \r\n\n\r", u"x", u"x", u"x "},
      {"all blank", u" \u3000\t", u"", u"", u" \u3000\t"},
      {"other spaces stay", u"\u00A0x\u00A0", u"\u00A0x\u00A0", u"\u00A0x\u00A0", u"\u00A0x\u00A0"},
      {"empty", u"", u"", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimText(c.in), c.both);
    std::u16string inPlace(c.in);
    TrimInPlace(inPlace);
    EXPECT_EQ(inPlace, c.both);
    EXPECT_EQ(TrimRightCopy(c.in), c.right);
    EXPECT_EQ(TrimTrailingNewlines(c.in), c.newlines);
  }
}

TEST(TextTrim, AnsiTrims) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view right;      // TrimRightAnsi
    std::string_view both;       // TrimAnsiText
    std::string_view rightWide;  // TrimRightAnsiWide
    std::string_view newlines;   // TrimTrailingNewlinesAnsi
  };
  // TrimRightAnsi stops at an ideographic space, and TrimRightAnsiWide strips that one but stops
  // at a line end; only TrimAnsiText takes both. Characters must be counted from the front: 82 81
  // 40 ends in the bytes 81 40, but 81 is the second half of 82 81.
  const Case kCases[] = {
      {"plain", "abc", "abc", "abc", "abc", "abc"},
      {"spaces and line ends", " a \t\r\n", " a", "a", " a \t\r\n", " a \t"},
      {"ideographic space", "\x81\x40" "a\x81\x40 ", "\x81\x40" "a\x81\x40", "a",
       "\x81\x40" "a", "\x81\x40" "a\x81\x40 "},
      {"spaces inside kept", "a b", "a b", "a b", "a b", "a b"},
      // 0x82 0x40 is one character; its second byte is not the tail of an
      // ideographic space.
      {"no false ideographic space", "\x82\x81\x40", "\x82\x81\x40", "\x82\x81\x40",
       "\x82\x81\x40", "\x82\x81\x40"},
      {"lead byte eats a following space", "a\x82 ", "a\x82 ", "a\x82 ", "a\x82 ", "a\x82 "},
      {"lone lead at the end", "a \x82", "a \x82", "a \x82", "a \x82", "a \x82"},
      {"all blank", " \r\n\x81\x40", " \r\n\x81\x40", "", " \r\n", " \r\n\x81\x40"},
      {"empty", "", "", "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // TrimRightAnsi alters its argument, so it needs a copy of its own; the others return their
    // result.
    std::string right(c.in);
    TrimRightAnsi(right);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(TrimAnsiText(c.in), c.both);
    EXPECT_EQ(TrimRightAnsiWide(c.in), c.rightWide);
    EXPECT_EQ(TrimTrailingNewlinesAnsi(c.in), c.newlines);
  }
}

TEST(TextTrim, UpperCaseSkipsSecondBytes) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  // 0xB1 is a whole character, not a lead byte, so the "a" after it is still raised; after 0x82
  // the 0x61 is left alone.
  const Case kCases[] = {
      {"ascii", "abc XYZ 123", "ABC XYZ 123"},
      {"second byte in the letter range", "\x82\x61z", "\x82\x61Z"},
      {"half-width katakana untouched", "\xB1" "a", "\xB1" "A"},
      {"lone lead at the end", "a\x82", "A\x82"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUpperAnsi(c.in), c.out);
  }
}

}  // namespace
}  // namespace taruvo
