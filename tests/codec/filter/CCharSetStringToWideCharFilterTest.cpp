/*
 * Converts bytes of many code pages to UTF-16 and checks that the text does not depend on how the
 * input is cut. CCharSetStringToWideCharFilter returns text up to the last line break it has seen
 * and holds the rest until a break, an overlong line or Flush releases it, so a caller must end
 * with Flush to get the tail. The tests fix that holding rule, its limits and the split characters
 * around a forced release. ConvertToUnicode, the one-call form, is compared with the filter, and
 * parts of a mail corpus serve as real input.
 */
#include "codec/filter/CCharSetStringToWideCharFilter.h"

#include <gtest/gtest.h>
#include "tests/codec/MailCorpusParts.h"
#include "codec/encoding/QuotedPrintable.h"
#include "codec/encoding/Base64.h"

#include "codec/charset/CharsetNames.h"
#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

// Flush must come last: in "\x88\x9f\x82\xa0\r\nA" the final "A" has no line break after it and
// would otherwise be missing.
std::u16string Feed(CCharSetStringToWideCharFilter& filter, const std::vector<std::string_view>& pieces) {
  std::u16string text;
  for (std::string_view piece : pieces) text += filter.Convert(piece);
  text += filter.Flush();
  return text;
}

struct ConversionCase {
  const char* name;
  int codePage;
  bool checkBom;
  bool normalize;
  std::string_view in;
  std::u16string_view out;
};

// Inputs with NUL bytes carry an explicit length, since a string_view made from a bare literal
// ends at the first NUL. Literals are split, as in "\xbf" "a", because a hex escape would take the
// following "a" as another digit. Page -2 is UTF-16 of unknown byte order: with checkBom the mark
// decides and big-endian is the default, while without the check the bytes are read as
// little-endian. For 1200 and 1201 the order is fixed, and a mark of either order is merely
// skipped when checking is on.
constexpr ConversionCase kConversionCases[] = {
    {"Shift_JIS", 932, false, false, "\x88\x9f\x82\xa0\r\nA", u"\u4e9c\u3042\r\nA"},
    {"ISO-2022-JP", 50220, false, false, "\x1b$B\x30\x21\x1b(B x\r\n", u"\u4e9c x\r\n"},
    {"ISO-2022-JP by escapes reads Shift_JIS too", kCodePageJisByEscapes, false, false,
     "\x1b$B\x30\x21\x1b(B\x82\xa0", u"\u4e9c\u3042"},
    {"_iso-2022-jp$SIO", 50222, false, false, "\x0e\x31\x0f" "1", u"\uff71" "1"},
    {"EUC-JP", 51932, false, false, "\xb0\xa1\x8e\xb1\x8f\xb0\xa1\n", u"\u4e9c\uff71\u3013\n"},
    {"UTF-8", 65001, false, false, "\xe3\x81\x82\r\n\xf0\x9f\x98\x80", u"\u3042\r\n\U0001F600"},
    {"UTF-8 broken forms", 65001, false, false, "\xc0\xaf" "a\xed\xa0\x80", u"\ufffd\ufffd" "a\ufffd\ufffd\ufffd"},
    {"UTF-8 mark kept without the check", 65001, false, false, "\xef\xbb\xbf" "a", u"\ufeff" "a"},
    {"UTF-8 mark skipped with the check", 65001, true, false, "\xef\xbb\xbf" "a", u"a"},
    {"UTF-16 by mark, little-endian", -2, true, false, std::string_view("\xff\xfe" "A\0\n\0", 6), u"A\n"},
    {"UTF-16 by mark, big-endian", -2, true, false, std::string_view("\xfe\xff\0A\0\n", 6), u"A\n"},
    {"UTF-16 without a mark is big-endian", -2, true, false, std::string_view("\0A", 2), u"A"},
    {"UTF-16 unchecked is little-endian", -2, false, false, std::string_view("A\0", 2), u"A"},
    {"UTF-16LE skips either mark", 1200, true, false, std::string_view("\xfe\xff" "A\0", 4), u"A"},
    {"UTF-16BE skips either mark", 1201, true, false, std::string_view("\xff\xfe\0A", 4), u"A"},
    {"UTF-16LE keeps a mark unchecked", 1200, false, false, std::string_view("\xff\xfe" "A\0", 4), u"\ufeff" "A"},
    {"UTF-16 surrogate pair", 1200, false, false, std::string_view("\x3d\xd8\x00\xde\r\0", 6), u"\U0001F600\r"},
    {"GB2312 reads as GBK", 51936, false, false, "\xc4\xe3\xba\xc3\n", u"\u4f60\u597d\n"},
    {"windows-1252", 1252, false, false, "caf\xe9\x80\r\n", u"caf\u00e9\u20ac\r\n"},
    {"KOI8-R", 20866, false, false, "\xf0\xd2\xc9\xd7\xc5\xd4", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
    {"UTF-7", 65000, false, false, "a+MEIwRA-b\n", u"a\u3042\u3044b\n"},
    {"ISO-2022-KR keeps its state across lines", 50225, false, false, "\x1b$)C\x0e\x30\x21\x0f\n\x0e\x30\x21\x0f\n",
     u"\uac00\n\uac00\n"},
    {"a page without a converter reads as Shift_JIS", 10001, false, false, "\x82\xa0", u"\u3042"},
    {"NFC on request", 65001, false, true, "e\xcc\x81\n\xe3\x81\x8b\xe3\x82\x99", u"\u00e9\n\u304c"},
    {"no NFC unless asked", 65001, false, false, "e\xcc\x81", u"e\u0301"},
};

TEST(CCharSetStringToWideCharFilter, ConvertsAlikeHoweverTheInputIsCut) {
  for (const ConversionCase& c : kConversionCases) {
    for (const test::Cutting& cutting : test::CuttingsOf(c.in)) {
      SCOPED_TRACE(std::string(c.name) + ", " + cutting.name);
      CCharSetStringToWideCharFilter filter(c.codePage, c.checkBom, c.normalize);
      EXPECT_EQ(Feed(filter, cutting.pieces), c.out);
    }
  }
}

TEST(CCharSetStringToWideCharFilter, EffectivePages) {
  struct Page { int requested, effective; };
  // The Japanese encodings 50220 and 51932 report 932, as do -1 and pages such as 10001 that fall
  // back to Shift_JIS; 51936 reports 936, the page for GBK.
  constexpr Page kPages[] = {{932, 932}, {50220, 932}, {-1, 932}, {51932, 932}, {51936, 936},
                             {65001, 65001}, {1252, 1252}, {10001, 932}, {29001, 932}};
  for (const Page& p : kPages) {
    SCOPED_TRACE(p.requested);
    EXPECT_EQ(CCharSetStringToWideCharFilter(p.requested, false, false).EffectiveCodePage(), p.effective);
  }
}

TEST(CCharSetStringToWideCharFilter, HoldsBackAnUnfinishedLine) {
  CCharSetStringToWideCharFilter filter(932, false, false);
  EXPECT_EQ(filter.Convert("abc"), u"");
  // The break releases the earlier "abc" along with "def", while "gh" starts a new unfinished line
  // and waits.
  EXPECT_EQ(filter.Convert("def\r\ngh"), u"abcdef\r\n");
  EXPECT_EQ(filter.Convert("i\nj"), u"ghi\n");
  EXPECT_EQ(filter.Flush(), u"j");
}

// A line of exactly kHoldBackBytes is still held; one byte more releases it whole, leaving nothing
// for Flush. The last block shows that the limit counts bytes held from earlier calls as well as
// the new chunk.
TEST(CCharSetStringToWideCharFilter, ConvertsALongLineAtOnceOnlyPastTheLimit) {
  const std::string limit(CCharSetStringToWideCharFilter::kHoldBackBytes, 'a');
  {
    CCharSetStringToWideCharFilter filter(932, false, false);
    EXPECT_EQ(filter.Convert(limit).size(), 0u);
    EXPECT_EQ(filter.Flush().size(), limit.size());
  }
  {
    CCharSetStringToWideCharFilter filter(932, false, false);
    EXPECT_EQ(filter.Convert(limit + "b").size(), limit.size() + 1);
    EXPECT_EQ(filter.Flush().size(), 0u);
  }
  {
    // Reached over two chunks.
    CCharSetStringToWideCharFilter filter(65001, false, false);
    EXPECT_EQ(filter.Convert(limit).size(), 0u);
    EXPECT_EQ(filter.Convert("b").size(), limit.size() + 1);
  }
}

TEST(CCharSetStringToWideCharFilter, AForcedCutNeverSplitsACharacter) {
  const std::string run(CCharSetStringToWideCharFilter::kHoldBackBytes, 'a');
  const std::u16string runText(run.begin(), run.end());
  // Each first piece goes past the limit and stops inside a character; second supplies the missing
  // bytes and a line break. For ISO-2022-JP the cut falls between 0x30 and 0x21 in two-byte mode,
  // so the mode has to survive along with the half pair.
  struct Cut { const char* name; int codePage; std::string first, second; std::u16string out; };
  const Cut kCuts[] = {
      {"Shift_JIS lead byte", 932, run + "\x82", "\xa0\n", runText + u"\u3042\n"},
      {"UTF-8 sequence", 65001, run + "\xe3\x81", "\x82\n", runText + u"\u3042\n"},
      {"ISO-2022-JP pair", 50220, run + "a\x1b$B\x30", "\x21\x1b(B\n", runText + u"a\u4e9c\n"},
  };
  for (const Cut& c : kCuts) {
    SCOPED_TRACE(c.name);
    CCharSetStringToWideCharFilter filter(c.codePage, false, false);
    std::u16string text(filter.Convert(c.first));
    // A lower bound suffices here, because the ISO-2022-JP case has one more complete "a" than the
    // run. It proves that the long text was released and not merely held until the second piece.
    EXPECT_GE(text.size(), run.size());
    text += filter.Convert(c.second);
    text += filter.Flush();
    EXPECT_EQ(text, c.out);
  }
}

TEST(CCharSetStringToWideCharFilter, Utf16HoldsTwiceAsMuchAndKeepsSurrogatePairs) {
  std::string units;
  // Each unit is two bytes, so this loop fills the UTF-16 limit exactly, and the first filter
  // still holds it all.
  for (size_t i = 0; i < CCharSetStringToWideCharFilter::kHoldBackUtf16Bytes / 2; ++i) units += std::string("a\0", 2);
  CCharSetStringToWideCharFilter held(1200, false, false);
  EXPECT_EQ(held.Convert(units).size(), 0u);
  EXPECT_EQ(held.Flush().size(), units.size() / 2);

  CCharSetStringToWideCharFilter cut(1200, false, false);
  // The bytes 3D D8 are the high surrogate D83D. They push the line past the limit, so the units
  // come out, but the surrogate stays behind until its partner arrives.
  const std::u16string first(cut.Convert(units + std::string("\x3d\xd8", 2)));
  EXPECT_EQ(first.size(), units.size() / 2);
  // DE00 completes the pair, yet there is no line break and the line is short again, so the
  // character appears only on Flush.
  EXPECT_EQ(cut.Convert(std::string("\x00\xde", 2)), u"");
  EXPECT_EQ(cut.Flush(), u"\U0001F600");
}

// Printable ASCII in the pages that read it as itself goes without a
// converter: every such byte must come out as the converter gives it.
TEST(ConvertToUnicode, PrintableAsciiReadsAsTheConverterReadsIt) {
  std::string ascii = "\t\r\n";
  for (char c = 0x20; c <= 0x7E; ++c) ascii += c;
  // The last three pages guard the shortcut from the other side. In UTF-7 (65000), for example,
  // "+" opens an encoded run, so copying the bytes unchanged would give a different text.
  for (const int codePage : {-1, 932, 20127, 20932, 50220, 50221, 50222, 51932, 65001, 1250, 1251, 1252, 1253, 1254, 1255,
                             1256, 1257, 1258, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605,
                             /* not ASCII-compatible: through the converter */ 37, 65000, 52936}) {
    SCOPED_TRACE(codePage);
    for (const bool spaces : {false, true}) {
      CCharSetStringToWideCharFilter filter(codePage, false, true);
      // The ASCII string ends without a line break, so the expected text has to be joined from
      // Convert and Flush, each passed through the same replacement of spaces.
      std::u16string expected = CopyWideText(filter.Convert(ascii), spaces);
      expected += CopyWideText(filter.Flush(), spaces);
      EXPECT_EQ(ConvertToUnicode(ascii, codePage, spaces, true), expected);
    }
  }
}

// Replacement is one for one, so CR LF becomes two spaces and the length is kept. The first flag
// governs line breaks alone; a NUL turns into a space with either setting.
TEST(ConvertToUnicode, TurnsNulsAndOptionallyLineBreaksIntoSpaces) {
  EXPECT_EQ(ConvertToUnicode("a\r\nb", 932, true, false), u"a  b");
  EXPECT_EQ(ConvertToUnicode("a\r\nb", 932, false, false), u"a\r\nb");
  EXPECT_EQ(ConvertToUnicode(std::string_view("a\0b", 3), 932, false, false), u"a b");
  EXPECT_EQ(ConvertToUnicode("\xef\xbb\xbf" "x", 65001, false, false), u"\ufeff" "x");
  EXPECT_EQ(ConvertToUnicode("", 65001, true, true), u"");
  EXPECT_EQ(CopyWideText(std::u16string_view(u"a\0\r", 3), false), u"a \r");
}

// The corpus has no expected texts. Each part is converted once whole and once in pieces, and the
// two results must agree.
TEST(CCharSetStringToWideCharFilter, ConvertsTheTextPartsOfTheMailCorpus) {
  size_t parts = 0;
  for (const test::CorpusPart& part : test::EncodedCorpusParts()) {
    if (part.charset.empty()) continue;
    SCOPED_TRACE(part.file.string() + " " + part.charset);
    ++parts;
    // The transfer encoding is undone first, because the charset applies to the decoded bytes. A
    // value that begins with "quoted" counts as quoted-printable, and a body in another encoding
    // is taken as it stands.
    const std::string bytes = part.encoding == "base64" ? Base64Decode(part.body)
                              : part.encoding.find("quoted") == 0 ? QuotedPrintableDecode(part.body)
                                                                  : part.body;
    const int codePage = CharsetNameToCodePage(part.charset);
    // A ceiling on growth: 10 bytes may give at most 31 UTF-16 units.
    EXPECT_LE(ConvertToUnicode(bytes, codePage, false, true).size(), 3 * bytes.size() + 1);
    CCharSetStringToWideCharFilter once(codePage, true, true);
    std::u16string whole(once.Convert(bytes));
    whole += once.Flush();
    CCharSetStringToWideCharFilter filter(codePage, true, true);
    std::u16string chunked;
    // Steps of 100 bytes take no notice of character or line boundaries; substr shortens the last
    // one.
    for (size_t at = 0; at < bytes.size(); at += 100) chunked += filter.Convert(std::string_view(bytes).substr(at, 100));
    chunked += filter.Flush();
    EXPECT_EQ(chunked, whole);
  }
  // Keeps the test from passing when the corpus is absent or has hardly a part with a charset.
  EXPECT_GT(parts, 10u);
}

}  // namespace
}  // namespace taruvo
