/*
 * Pins how line ends become CR LF, in byte text and in UTF-16 of either byte order: a CR, an LF or
 * a CR LF pair gives one CR LF. The filters carry state from one Convert call to the next, a
 * pending CR or an odd last byte. Fixed tables hold the known cases, while a random test compares
 * both ToCrLf and the filter with SlowCrLf, a plain loop over the same rule.
 */
#include "codec/filter/CNewLineFilter.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CNewLineFilter, MakesEveryLineEndCrLf) {
  struct Case { const char* name; std::string_view in, out; };
  constexpr Case kCases[] = {
      {"CR CR LF LF", "\r\r\n\n", "\r\n\r\n\r\n"},
      {"LF CR is two line ends", "a\n\rb", "a\r\n\r\nb"},
      {"CR LF stays", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"lone CR and LF", "a\rb\nc", "a\r\nb\r\nc"},
      {"no line end", "abc", "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CNewLineFilter>(), c.in, c.out);
  }
}

// The CR has already produced its CR LF, so an LF right after it would be dropped as the rest of
// the pair. After Reset the LF starts new text and gives a line end of its own.
TEST(CNewLineFilter, ResetForgetsAPendingCr) {
  CNewLineFilter filter;
  EXPECT_EQ(filter.Convert("a\r"), "a\r\n");
  filter.Reset();
  EXPECT_EQ(filter.Convert("\n"), "\r\n");
}

// The rule one byte at a time, as the reference for the block-wise form.
std::string SlowCrLf(std::string_view text) {
  std::string out;
  bool afterCr = false;
  for (const char c : text) {
    // The CR LF for this pair went out at the CR. Clearing the flag here makes CR LF LF two line
    // ends, not one.
    if (c == '\n' && afterCr) {
      afterCr = false;
      continue;
    }
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Only a CR arms the flag, so LF CR counts as two line ends.
      afterCr = c == '\r';
    } else {
      out += c;
      afterCr = false;
    }
  }
  return out;
}

// Line ends at every offset within and across sixteen-byte blocks, in
// random cuts: the block copy must agree with the byte rule everywhere.
TEST(CNewLineFilter, BlockCopyAgreesWithTheByteRuleAtEveryOffset) {
  // The fixed seed repeats the same rounds on each run, so a reported round number can be
  // replayed.
  std::mt19937 random(27);
  constexpr char kLineEnds[] = {'\r', '\n'};
  constexpr char kOthers[] = {'a', 'b', '\0', '\x80', '\xff'};
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 400, ' ');
    const unsigned density = 2 + random() % 80;  // from dense line ends to lines longer than a block
    for (char& c : text) c = random() % density == 0 ? kLineEnds[random() % 2] : kOthers[random() % 5];
    const std::string expected = SlowCrLf(text);
    ASSERT_EQ(ToCrLf(text), expected) << round;
    CNewLineFilter filter;
    std::string out;
    for (size_t at = 0; at < text.size();) {
      const size_t piece = random() % 100;  // empty pieces too
      // substr clips a piece that runs past the end. After that, at may exceed the size, and the
      // loop test stops before substr would throw for it.
      out += filter.Convert(std::string_view(text).substr(at, piece));
      at += piece;
    }
    ASSERT_EQ(out, expected) << round;
  }
}

TEST(CNewLineFilter, AnEmptyPieceKeepsAPendingCr) {
  CNewLineFilter filter;
  EXPECT_EQ(filter.Convert("a\r"), "a\r\n");
  EXPECT_EQ(filter.Convert(""), "");
  EXPECT_EQ(filter.Convert("\nb"), "b");
}

std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u >> 8));
    bytes.push_back(static_cast<char>(u & 0xFF));
  }
  return bytes;
}

TEST(CNewLineFilterUnicode, MakesEveryLineEndCrLfInUnits) {
  struct Case { const char* name; std::u16string_view in, out; };
  constexpr Case kCases[] = {
      {"CR CR LF LF", u"\r\r\n\n", u"\r\n\r\n\r\n"},
      {"LF CR", u"a\n\rb", u"a\r\n\r\nb"},
      {"kanji and lone LF", u"\u65e5\n\u672c", u"\u65e5\r\n\u672c"},
      // 0x0D0A as one unit is not a line end.
      {"look-alike unit", u"\u0d0a", u"\u0d0a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CNewLineFilterUnicode>(false), Utf16Le(c.in), Utf16Le(c.out));
    test::ExpectFilterOutput(test::Maker<CNewLineFilterUnicode>(true), Utf16Be(c.in), Utf16Be(c.out));
  }
}

TEST(CNewLineFilterUnicode, ALastOddByteWaitsForTheNextChunk) {
  CNewLineFilterUnicode filter(false);
  // Three bytes are one whole unit and the low byte of an LF. Only the "A" comes out. The NUL of
  // the next call completes U+000A, which then gives four bytes.
  EXPECT_EQ(filter.Convert(std::string_view("A\0\n", 3)), std::string_view("A\0", 2));
  EXPECT_EQ(filter.Convert(std::string_view("\0", 1)), std::string_view("\r\0\n\0", 4));
}

TEST(CNewLineFilterUnicode, PutUnitWritesAtTheCursor) {
  CNewLineFilterUnicode filter(false);
  char buffer[8] = {};
  char* cursor = buffer;
  filter.PutUnit(u'\r', cursor);
  filter.PutUnit(u'\n', cursor);
  EXPECT_EQ(std::string_view(buffer, static_cast<size_t>(cursor - buffer)), std::string_view("\r\0\n\0", 4));
}

}  // namespace
}  // namespace taruvo
