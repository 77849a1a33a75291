/*
 * Checks that WidenHalfWidthKana turns the half-width kana of a Shift_JIS byte string into
 * full-width ones, joins a letter with a following voice mark where a joined form exists, and
 * leaves other bytes alone.
 */
#include "codec/charset/HalfWidthKana.h"

#include <gtest/gtest.h>

#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;

// B6 DE B7 becomes 83 4B 83 4C: the first two bytes join into one letter and B7 stands alone. In
// 88 B1 DE the lead byte 88 claims B1 as its trail, so only DE is widened, to 81 4A.
TEST(WidenHalfWidthKana, WidensLettersMarksAndVoicedPairs) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  const Case kCases[] = {
      {"voiced pair and plain letter", "B6 DE B7", "83 4B 83 4C"},             // ｶﾞｷ -> ガキ
      {"semi-voiced pair", "CA DF", "83 70"},                                    // ﾊﾟ -> パ
      {"vu", "B3 DE", "83 94"},                                                  // ｳﾞ -> ヴ
      {"letter without a voiced form keeps its mark apart", "B1 DE", "83 41 81 4A"},  // ｱﾞ -> ア゛
      {"marks alone", "DE DF", "81 4A 81 4B"},
      {"punctuation and long vowel", "A1 A2 A3 A4 A5 B0", "81 42 81 75 81 76 81 41 81 45 81 5B"},
      {"small letters", "A7 AF", "83 40 83 62"},
      {"first and last letter", "B1 DD", "83 41 83 93"},
      {"wo", "A6", "83 92"},
      {"ascii untouched", "'ab' 0D 0A", "'ab' 0D 0A"},
      {"trail byte in the kana range is not widened", "88 B1 DE", "88 B1 81 4A"},
      {"lead byte at the end is copied", "'a' 88", "'a' 88"},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WidenHalfWidthKana(HexBytes(c.in)), HexBytes(c.out));
  }
}

}  // namespace
}  // namespace taruvo
