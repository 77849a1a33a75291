#include "codec/charset/NormalizeText.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace taruvo
