#include "codec/linebreak/CUnicodeMap.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

bool Holds(const CUnicodeMap& map, std::u16string_view text, size_t pos = 0) { return map.Contains(text, pos); }

TEST(CUnicodeMapDynamic, SetAndClearCharacters) {
  CUnicodeMapDynamic map;
  EXPECT_FALSE(Holds(map, u"a"));
  map.Set(u"a。\U0002000B", true);
  EXPECT_TRUE(Holds(map, u"a"));
  EXPECT_TRUE(Holds(map, u"。"));
  EXPECT_TRUE(Holds(map, u"\U0002000B"));
  EXPECT_FALSE(Holds(map, u"b"));
  EXPECT_FALSE(Holds(map, u"\U0002000C"));
  EXPECT_FALSE(Holds(map, u"、"));  // same page, other bit
  map.Set(u"a", false);
  EXPECT_FALSE(Holds(map, u"a"));
  EXPECT_TRUE(Holds(map, u"。"));
  map.Clear();
  EXPECT_FALSE(Holds(map, u"。"));
  EXPECT_FALSE(Holds(map, u"\U0002000B"));
}

TEST(CUnicodeMapDynamic, SurrogatesAreReadAsPairsOnly) {
  CUnicodeMapDynamic map;
  // Lone surrogates are skipped when setting, and never held.
  map.Set(u"\xD840x\xDC0By", true);
  EXPECT_TRUE(Holds(map, u"x"));
  EXPECT_TRUE(Holds(map, u"y"));
  EXPECT_FALSE(Holds(map, u"\xD840"));
  EXPECT_FALSE(Holds(map, u"\xDC0B"));
  map.Set(u"\U0002000B", true);
  const std::u16string_view pair = u"\U0002000B";
  EXPECT_TRUE(Holds(map, pair, 0));
  EXPECT_FALSE(Holds(map, pair, 1));                       // the low half alone
  EXPECT_FALSE(Holds(map, pair.substr(0, 1), 0));          // high half at the end of the text
  EXPECT_FALSE(Holds(map, std::u16string_view(u"\xD840" u"a"), 0));  // high half before a non-surrogate
}

TEST(CUnicodeMapDynamic, ClearingAnAbsentCharacterMakesNoPage) {
  CUnicodeMapDynamic map;
  map.Set(u"\uFFFF", false);
  EXPECT_FALSE(Holds(map, u"\uFFFF"));
  map.Set(u"\uFFFF\u0001", true);
  EXPECT_TRUE(Holds(map, u"\uFFFF"));
  EXPECT_TRUE(Holds(map, u"\u0001"));
}

}  // namespace
}  // namespace taruvo
