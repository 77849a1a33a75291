#include "codec/charset/IcuCodePageConverter.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/charset/CharsetNames.h"
#include "codec/charset/NormalizeText.h"

namespace taruvo {
namespace {

// The C library's converters serve as the independent oracle.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok()) iconv_close(m_cd);
  }
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // The whole input converted, or nothing when any of it fails.
  std::optional<std::string> Run(std::string_view in) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 64, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
    if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
  }

 private:
  iconv_t m_cd;
};

std::string Utf16LeBytes(char16_t c) { return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}; }

std::u16string FromUtf16LeBytes(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return text;
}

struct OracleCase {
  int codePage;
  const char* iconvName;
  // Characters whose reading differs between the two vendors' tables.
  size_t knownDifferences = 0;
  // Only characters the page holds as one byte (the C library writes some
  // Vietnamese and Hebrew letters as a base and a combining mark, and reads
  // them back composed in its own way).
  bool singleBytesOnly = false;
};

constexpr OracleCase kOracleCases[] = {
    {37, "IBM037"}, {437, "IBM437", 1 /* 0xE6 micro sign or Greek mu */}, {500, "IBM500"},
    {708, "ASMO-708"}, {737, "CP737"}, {775, "IBM775"}, {850, "IBM850"},
    {852, "IBM852", 1 /* 0xAA not sign */}, {855, "IBM855"}, {857, "IBM857"}, {858, "IBM858"},
    {860, "IBM860", 1 /* micro/mu */}, {861, "IBM861", 1 /* micro/mu */}, {862, "IBM862", 1 /* micro/mu */},
    {863, "IBM863", 1 /* micro/mu */}, {864, "IBM864", 4 /* Arabic presentation forms, percent */},
    {865, "IBM865", 1 /* micro/mu */}, {866, "IBM866"}, {869, "IBM869", 1 /* tonos/acute */},
    {870, "IBM870", 1 /* dot/caron */}, {874, "CP874"}, {875, "IBM875", 1 /* increment */},
    {936, "CP936"}, {949, "CP949"}, {950, "CP950"}, {1026, "IBM1026", 3 /* ordinal, ogonek, dash */},
    {1047, "IBM1047"}, {1140, "IBM1140"}, {1141, "IBM1141"}, {1142, "IBM1142"}, {1143, "IBM1143"},
    {1144, "IBM1144"}, {1145, "IBM1145"}, {1146, "IBM1146"}, {1147, "IBM1147"}, {1148, "IBM1148"},
    {1149, "IBM1149"}, {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"},
    {1254, "CP1254"}, {1255, "CP1255", 0, true}, {1256, "CP1256"}, {1257, "CP1257"},
    {1258, "CP1258", 0, true}, {10000, "MACINTOSH", 2 /* increment, Apple logo */},
    {10007, "MAC-CYRILLIC", 1 /* currency/euro */}, {10029, "MAC-CENTRALEUROPE"}, {20127, "ASCII"},
    {20273, "IBM273"}, {20277, "IBM277"}, {20278, "IBM278", 2 /* backslash/E acute swapped */},
    {20280, "IBM280"}, {20284, "IBM284"}, {20285, "IBM285", 1 /* overline/macron */},
    {20290, "IBM290", 64 /* full-width or half-width katakana punctuation */}, {20297, "IBM297"},
    {20420, "IBM420"}, {20424, "IBM424", 3 /* overline, bullet, double low line */}, {20866, "KOI8-R"},
    {20871, "IBM871", 2 /* thorn pair swapped */},
    {20932, "EUC-JP", 6 /* full-width or plain cent, pound, not, bars, minus */},
    {20936, "GB2312", 1 /* apostrophe/acute */}, {20949, "EUC-KR", 5 /* additions of 1998 */},
    {21025, "IBM1025"}, {21866, "KOI8-U"}, {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"}, {50225, "ISO-2022-KR", 10 /* won sign and punctuation */},
    {51949, "EUC-KR", 5 /* additions of 1998 */}, {51950, "EUC-TW", 23 /* punctuation variants */},
    {54936, "GB18030", 18 /* characters moved out of the private use area in 2005 */},
    {65000, "UTF-7"}, {65001, "UTF-8"},
};

// Every printable BMP character the C library can write in the page, in
// lines of 64, read back by both; compared after NFC.
TEST(IcuCodePageConverter, AgreesWithTheCLibraryOnEveryEncodableCharacter) {
  for (const OracleCase& c : kOracleCases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + c.iconvName);
    Iconv encode(c.iconvName, "UTF-16LE");
    Iconv decode("UTF-16LE", c.iconvName);
    ASSERT_TRUE(encode.Ok() && decode.Ok());
    std::string units;
    int count = 0;
    for (char32_t u = 0x20; u < 0x10000; ++u) {
      if (u == 0x7F || (u >= 0xD800 && u <= 0xDFFF)) continue;
      const std::string one = Utf16LeBytes(static_cast<char16_t>(u));
      const std::optional<std::string> encoded = encode.Run(one);
      if (!encoded || (c.singleBytesOnly && encoded->size() != 1)) continue;
      units += one;
      if (++count % 64 == 0) units += Utf16LeBytes(u'\n');
    }
    const std::optional<std::string> bytes = encode.Run(units);
    ASSERT_TRUE(bytes.has_value());
    const std::optional<std::string> expected = decode.Run(*bytes);
    ASSERT_TRUE(expected.has_value());
    const std::u16string want = NormalizeText(kNormalizationC, FromUtf16LeBytes(*expected));

    IcuCodePageConverter converter(c.codePage);
    ASSERT_TRUE(converter.IsOpen());
    std::u16string got;
    converter.Convert(*bytes, true, got);
    got = NormalizeText(kNormalizationC, got);
    size_t differ = 0;
    std::string examples;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
      if (got[i] != want[i]) {
        if (++differ <= 5) examples += " " + std::to_string(want[i]) + "->" + std::to_string(got[i]);
      }
    }
    EXPECT_EQ(got.size(), want.size());
    EXPECT_LE(differ, c.knownDifferences) << count << " characters;" << examples;
  }
}

TEST(IcuCodePageConverter, PagesWithoutAConverterAreReported) {
  for (int codePage : {10001, 20000, 20105, 29001, 50000, 50932, 932, 1200}) {
    SCOPED_TRACE(codePage);
    EXPECT_EQ(IcuConverterName(codePage), nullptr);
    EXPECT_FALSE(IcuCodePageConverter(codePage).IsOpen());
  }
}

TEST(IcuCodePageConverter, InvalidBytesBecomeTheReplacementCharacter) {
  struct Case { const char* name; int codePage; std::string_view in; std::u16string_view out; };
  constexpr Case kCases[] = {
      {"8-bit byte in US-ASCII", 20127, "a\xE9" "b", u"a\uFFFDb"},
      {"overlong UTF-8", 65001, "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"UTF-8 surrogate", 65001, "\xED\xA0\x80" "x", u"\uFFFD\uFFFD\uFFFDx"},
      {"beyond U+10FFFF", 65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut off at the end", 65001, "a\xE3\x81", u"a\uFFFD"},
      {"the unassigned bytes of windows-1252 read as C1 controls", 1252, "\x81", u"\u0081"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IcuCodePageConverter converter(c.codePage);
    std::u16string out;
    converter.Convert(c.in, true, out);
    EXPECT_EQ(out, c.out);
  }
}

TEST(IcuCodePageConverter, ASequenceCutBetweenCallsWaitsForItsRest) {
  IcuCodePageConverter converter(65001);
  std::u16string out;
  converter.Convert("a\xE3\x81", false, out);
  EXPECT_EQ(out, u"a");
  converter.Convert("\x82", true, out);
  EXPECT_EQ(out, u"a\u3042");
}

TEST(IcuCodePageConverter, EveryRowOfTheCharsetTableThatNamesAConverterOpensIt) {
  for (const CHARSETROW& row : CharsetRows()) {
    SCOPED_TRACE(row.name);
    if (IcuConverterName(row.codePage) != nullptr) {
      EXPECT_TRUE(IcuCodePageConverter(row.codePage).IsOpen());
    }
  }
}

// UTF-8 that is well-formed skips ICU; whatever the mix of well-formed and
// broken sequences and wherever the pieces are cut, the result must be
// ICU's own (one U+FFFD per maximal broken part).
// Texts of random pieces converted whole and in pieces cut at random places
// (inside sequences too) give what ICU gives for the whole.
void ExpectUtf8AsIcuGivesIt(const std::vector<std::string>& pieces, uint32_t seed, size_t mostPieces) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* icu = ucnv_open("UTF-8", &err);
  ASSERT_TRUE(U_SUCCESS(err));
  std::mt19937 random(seed);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t count = random() % mostPieces;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    std::u16string expected(text.size() + 1, u'\0');
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(icu, reinterpret_cast<UChar*>(expected.data()), static_cast<int32_t>(expected.size()),
                                    text.data(), static_cast<int32_t>(text.size()), &err);
    ASSERT_TRUE(U_SUCCESS(err)) << "round " << round;
    expected.resize(static_cast<size_t>(n));
    IcuCodePageConverter converter(65001);
    std::u16string whole;
    converter.Convert(text, true, whole);
    EXPECT_EQ(whole, expected) << "round " << round << " whole";
    std::u16string cut;
    for (size_t at = 0; at < text.size();) {
      const size_t length = std::min(text.size() - at, static_cast<size_t>(1 + random() % 7));
      converter.Convert(std::string_view(text).substr(at, length), at + length == text.size(), cut);
      at += length;
    }
    if (text.empty()) converter.Convert({}, true, cut);
    EXPECT_EQ(cut, expected) << "round " << round << " cut";
  }
  ucnv_close(icu);
}

TEST(IcuCodePageConverter, Utf8MatchesIcuWhateverTheMixAndTheCuts) {
  ExpectUtf8AsIcuGivesIt({"plain ascii text ", "\r\n", "\xC3\xA9", "\xE3\x81\x82", "\xEF\xBB\xBF", "\xEF\xBC\x81",
                          "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF0\x80\x80\xAF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\x80", "\xE3\x81",
                          "\xF0\x9F\x98", "\xC3", "0123456789abcdef"},
                         65001, 24);
}

// Japanese text goes in runs of three-byte characters and of ASCII taken
// sixteen and thirty-two at a time: long runs of both, broken at every
// place by the other forms, by the edges of the three-byte form (the
// first and last above the overlong and below the surrogates) and by
// what is not well-formed.
TEST(IcuCodePageConverter, LongJapaneseUtf8MatchesIcu) {
  ExpectUtf8AsIcuGivesIt({"\xE3\x81\x82", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBB\xB6",
                          "\xE3\x81\x8A\xE4\xB8\x96\xE8\xA9\xB1\xE3\x81\xAB\xE3\x81\xAA\xE3\x81\xA3\xE3\x81\xA6",
                          "\xEF\xBD\xB6", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
                          "\xE0\x9F\xBF", "\xED\xA0\x80", "\xE3\x81", "\xE3\xC1\x82", "\xE3\x81\xC2", "\xC3\xA9",
                          "\xF0\x9F\x98\x80", " ", "\r\n", "plain ascii text of some length, ", "\x80", "\xFF"},
                         932, 60);
}

}  // namespace
}  // namespace taruvo
