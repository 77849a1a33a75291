/*
 * Pins down the signs and positions returned by the text comparison and search functions, one
 * table of cases per family. Results are checked as exactly -1, 0 or 1, so callers may rely on
 * those values and not only on the sign. Two kinds of byte function are kept apart: the counted
 * compares and the ANSI search fold letters at any byte, while CompareNoCaseAnsi steps over
 * double-byte characters. Several tables run each pair in both orders to show that swapping the
 * arguments negates the result.
 */
#include "foundation/text/TextCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

TEST(TextCompare, ByteCompares) {
  struct Case {
    const char* name;
    std::string_view a;
    std::string_view b;
    // Upper bound on the bytes compared. It may exceed both lengths, as in "ab" against "abc" with
    // 5; then the text that ends first is the smaller.
    std::size_t n;
    int exact;
    int noCase;
  };
  // Folding goes to upper case, which shows in the characters between Z and a: "[" is 0x5B, below
  // "a" (0x61) but above "A" (0x41), so the sign turns from -1 to 1 when case is ignored.
  const Case kCases[] = {
      {"equal", "abc", "abc", 3, 0, 0},
      {"unsigned bytes", "\x80", "\x7F", 1, 1, 1},
      {"only the first n", "abX", "abY", 2, 0, 0},
      {"case folded", "Mail", "MAIL", 4, 1, 0},
      {"folding at any byte position", "\x82\x61", "\x82\x41", 2, 1, 0},
      {"bracket sorts after upper-case letters", "[", "a", 1, -1, 1},
      {"shorter first", "ab", "abc", 5, -1, -1},
      {"NUL is ordinary", std::string_view("a\0c", 3), std::string_view("a\0b", 3), 3, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareBytes(c.a, c.b, c.n), c.exact);
    EXPECT_EQ(CompareBytesNoCase(c.a, c.b, c.n), c.noCase);
    EXPECT_EQ(CompareBytes(c.b, c.a, c.n), -c.exact);
  }
}

TEST(TextCompare, WideCompares) {
  struct Case {
    const char* name;
    std::u16string_view a;
    std::u16string_view b;
    std::size_t n;
    int exact;
    int noCase;
  };
  // Folding reaches beyond ASCII here: U+FF41 matches U+FF21 and U+00E9 matches U+00C9. A NUL does
  // not end the compare, so the b and c after it still decide.
  const Case kCases[] = {
      {"equal", u"abc", u"abc", 3, 0, 0},
      {"ascii case", u"abc", u"ABC", 3, 1, 0},
      {"full-width letters fold", u"\uFF41", u"\uFF21", 1, 1, 0},
      {"accented letters fold", u"\u00E9", u"\u00C9", 1, 1, 0},
      {"past a NUL", std::u16string_view(u"a\0b", 3), std::u16string_view(u"a\0c", 3), 3, -1, -1},
      {"only the first n", u"abX", u"abY", 2, 0, 0},
      {"shorter first", u"ab", u"abc", 3, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareWideN(c.a, c.b, c.n), c.exact);
    EXPECT_EQ(CompareWideNNoCase(c.a, c.b, c.n), c.noCase);
  }
}

// Case is ignored first, and only a tie is settled by the exact bytes. "ABC" and "abc" both come
// before "abd", yet differ from each other, so texts with different bytes do not compare as equal
// and a sorted list gets one definite order.
TEST(TextCompare, AnsiNoCaseOrderIsTotal) {
  struct Case {
    const char* name;
    std::string_view a;
    std::string_view b;
    int result;
  };
  const Case kCases[] = {
      {"exact bytes decide a folded tie", "abc", "ABC", 1},
      {"lower sorts before a larger word", "abc", "abd", -1},
      {"upper sorts before a larger word", "ABC", "abd", -1},
      {"ends first is smaller", "ab", "abc", -1},
      {"equal", "x\x82\xA0", "x\x82\xA0", 0},
      // 0x82 0x61 and 0x82 0x41 are different characters: the second byte is
      // not folded even though it lies in the range of a letter.
      {"second byte not folded", "\x82\x61", "\x82\x41", 1},
      {"letter after a double-byte character folds", "\x82\xA0z", "\x82\xA0Z", 1},
      {"folded letter sorts before a bracket", "\x82\xA0z", "\x82\xA0\x5B", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareNoCaseAnsi(c.a, c.b), c.result);
    EXPECT_EQ(CompareNoCaseAnsi(c.b, c.a), -c.result);
  }
}

// The text is cut at the first dot: the part before it is compared as a number, the part after it
// as text. So 10.00 is above 9.99, but 2.9 is above 2.10 because "9" sorts after "1"; minors need
// equal digit counts to sort by value, as 2.07 and 2.10 do.
TEST(TextCompare, VersionTextComparesTheMajorNumberThenTheMinorText) {
  struct Case {
    const char* name;
    std::u16string_view a;
    std::u16string_view b;
    int result;
  };
  // A text without a dot ranks below one that has it, whatever its number: "3" is less than
  // "2.99", and equal to the empty text.
  const Case kCases[] = {
      {"two-digit minors", u"2.07", u"2.10", -1},
      {"minor compared as text", u"2.9", u"2.10", 1},
      {"equal", u"2.10", u"2.10", 0},
      {"major decides", u"3.0", u"2.99", 1},
      {"major compared as a number", u"10.00", u"9.99", 1},
      {"no dot is the smaller", u"3", u"2.99", -1},
      {"no dot against empty", u"3", u"", 0},
      {"empty is older than any version", u"", u"0.80", -1},
      {"longer minor", u"2.10.1", u"2.10", 1},
      {"rubbish major reads as zero", u"x.80", u"0.80", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareVersionText(c.a, c.b), c.result);
    EXPECT_EQ(CompareVersionText(c.b, c.a), -c.result);
  }
}

TEST(TextCompare, Finds) {
  EXPECT_EQ(CompareU16(1, 2), -1);
  // The values are taken as unsigned; read as signed, 0xFFFF would be -1 and sort below 2.
  EXPECT_EQ(CompareU16(0xFFFF, 2), 1);
  EXPECT_EQ(CompareU16(7, 7), 0);

  struct Case {
    const char* name;
    std::u16string_view text;
    std::u16string_view part;
    // Zero-based index of the first match, or -1. An empty part matches at 0.
    std::ptrdiff_t at;
  };
  const Case kWide[] = {
      {"any case", u"Subject: Hello", u"hello", 9},
      {"absent", u"abc", u"x", -1},
      {"empty part", u"abc", u"", 0},
      {"longer part", u"ab", u"abc", -1},
      {"first of several", u"xAxa", u"a", 1},
  };
  for (const Case& c : kWide) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindNoCase(c.text, c.part), c.at);
  }
  struct AnsiCase {
    const char* name;
    std::string_view text;
    std::string_view part;
    std::ptrdiff_t at;
  };
  const AnsiCase kAnsi[] = {
      {"any case", "X-Mailer: Foo", "x-mailer:", 0},
      {"absent", "abc", "d", -1},
      {"empty part", "abc", "", 0},
      // Not double-byte aware: the second byte of 0x82 0x61 matches "A".
      {"inside a double-byte character", "\x82\x61", "A", 1},
  };
  for (const AnsiCase& c : kAnsi) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindNoCaseAnsi(c.text, c.part), c.at);
  }
}

}  // namespace
}  // namespace taruvo
