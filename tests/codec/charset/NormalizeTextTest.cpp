#include "codec/charset/NormalizeText.h"

#include <gtest/gtest.h>
#include <unicode/unorm2.h>

namespace taruvo {
namespace {

TEST(NormalizeText, ComposesToNfc) {
  ASSERT_TRUE(LoadNormalizeString());
  struct Case { const char* name; int form; std::u16string_view in, out; };
  constexpr Case kCases[] = {
      {"e and acute", kNormalizationC, u"e\u0301", u"\u00e9"},
      {"ka and voiced mark", kNormalizationC, u"\u304b\u3099", u"\u304c"},
      {"already composed", kNormalizationC, u"\u304c\u00e9", u"\u304c\u00e9"},
      {"half-width katakana stay in NFC", kNormalizationC, u"\uff76\uff9e", u"\uff76\uff9e"},
      {"NFD", kNormalizationD, u"\u00e9", u"e\u0301"},
      {"NFKC", kNormalizationKC, u"\uff76\uff9e", u"\u30ac"},
      {"NFKD", kNormalizationKD, u"\u2460", u"1"},
      {"empty", kNormalizationC, u"", u""},
      {"unknown form leaves the text", 3, u"e\u0301", u"e\u0301"},
      {"unpaired surrogate kept", kNormalizationC, u"a\xd800" u"b", u"a\xd800" u"b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeText(c.form, c.in), c.out);
  }
}

TEST(NormalizeText, ExpandsBeyondTheFirstGuess) {
  // Each of these decomposes into several units.
  std::u16string text(5000, u'\ufdfa');
  const std::u16string out = NormalizeText(kNormalizationKD, text);
  EXPECT_GT(out.size(), text.size() * 10);
}

// The units whose text NFC settles without ICU are, by ICU's own answer,
// quick-check yes in NFC and of combining class 0.
TEST(NormalizeText, PlainUnitsAreKeptByNfc) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* const nfc = unorm2_getNFCInstance(&err);
  ASSERT_TRUE(U_SUCCESS(err));
  size_t plain = 0;
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const auto unit = static_cast<char16_t>(u);
    if (!IsNormalizationPlainUnit(unit)) continue;
    ++plain;
    SCOPED_TRACE(u);
    const auto* const text = reinterpret_cast<const UChar*>(&unit);
    EXPECT_EQ(unorm2_quickCheck(nfc, text, 1, &err), UNORM_YES);
    EXPECT_EQ(unorm2_getCombiningClass(nfc, u), 0);
    ASSERT_TRUE(U_SUCCESS(err));
  }
  EXPECT_GT(plain, 20000u);  // the ideographs at least
  // Text of them is normalised as it is; a unit outside still goes to ICU.
  EXPECT_TRUE(IsNormalizedText(kNormalizationC, u"\u304b\u304c\u4e00 ok"));
  EXPECT_FALSE(IsNormalizedText(kNormalizationC, u"\u304b\u3099"));
  EXPECT_FALSE(IsNormalizedText(kNormalizationD, u"\u304c"));
  EXPECT_FALSE(IsNormalizedText(kNormalizationKC, u"\uff76"));
}

// Long text is settled thirty-two units a round: every unit of the plane,
// after a Latin letter and after a kana at places all over the rounds,
// gets ICU's own verdict.
TEST(NormalizeText, LongTextGetsIcusVerdictForEveryUnit) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* const nfc = unorm2_getNFCInstance(&err);
  ASSERT_TRUE(U_SUCCESS(err));
  const std::u16string around = u"\u304b\u4e00e a\u30a2\uff76\u3000\u304bA\u4e00\u304b\u304b\u304b\u304b\u304b\u304b";
  for (uint32_t u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    for (const size_t after : {size_t{2}, size_t{0}}) {  // "e", a kana
      std::u16string text = around + around + around + around;
      text[around.size() * (u % 4) + after + 1] = static_cast<char16_t>(u);
      const bool icu = unorm2_isNormalized(nfc, reinterpret_cast<const UChar*>(text.data()),
                                           static_cast<int32_t>(text.size()), &err);
      ASSERT_TRUE(U_SUCCESS(err));
      if (IsNormalizedText(kNormalizationC, text) != icu) ADD_FAILURE() << "U+" << std::hex << u;
    }
  }
}

}  // namespace
}  // namespace taruvo
