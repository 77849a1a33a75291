// Sorted string lists keep ordinal UTF-16 order.
#include "foundation/containers/CSortedStringArray.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// Copies the entries in index order so that a whole list can be compared at once.
std::vector<std::u16string> Contents(const CSortedStringArray& array) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < array.GetCount(); ++i) out.push_back(array.GetAt(i));
  return out;
}

TEST(CSortedStringArrayTest, InsertsInOrdinalOrder) {
  CSortedStringArray array;
  // The result tells whether the text was already there, so the second "b" returns true and is not
  // stored again.
  EXPECT_FALSE(array.InsertSorted(u"a", true));
  EXPECT_FALSE(array.InsertSorted(u"c", true));
  EXPECT_FALSE(array.InsertSorted(u"b", true));
  EXPECT_TRUE(array.InsertSorted(u"b", true));
  EXPECT_FALSE(array.InsertSorted(u"B", true));
  // Code units above the surrogates sort after them, as ordinal order says.
  EXPECT_FALSE(array.InsertSorted(u"\uFF41", true));
  // This character is stored as D83D DE00. Its first unit is below FF41, so it comes before that
  // letter although its code point is higher.
  EXPECT_FALSE(array.InsertSorted(u"\U0001F600", true));
  EXPECT_FALSE(array.InsertSorted(u"", true));
  const std::vector<std::u16string> expected = {u"", u"B", u"a", u"b", u"c", u"\U0001F600", u"\uFF41"};
  EXPECT_EQ(Contents(array), expected);
}

TEST(CSortedStringArrayTest, LookupWithoutInsert) {
  CSortedStringArray array;
  // With false as the second argument the call only looks the text up and leaves the list
  // unchanged.
  EXPECT_FALSE(array.InsertSorted(u"x", false));
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_FALSE(array.InsertSorted(u"x", true));
  EXPECT_TRUE(array.InsertSorted(u"x", false));
  EXPECT_EQ(array.GetCount(), 1u);
}

}  // namespace
}  // namespace taruvo
