/*
 * Checks a font description that converts to and from a comma-separated text: a marker, size,
 * bold, italic and then the face name. Parsing, writing back, comparison and the default chosen by
 * screen width each get a test. The objects are plain values built from text or from separate
 * fields, so the tests share no state and can run in any order.
 */
#include "foundation/settings/CFontSpecifier.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// The face is everything after the fourth comma, so it may hold commas itself or be empty, but
// that comma must be there. Flags keep their low 8 bits: 256 becomes 0 and reads as false, 257
// becomes 1 and reads as true. Text that fails to parse leaves an empty face, size 0 and both
// flags off, with no partial values.
TEST(CFontSpecifier, ParsesTheTextForm) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool parsed;
    std::u16string_view face;
    std::int32_t size;
    bool bold;
    bool italic;
  };
  const Case kCases[] = {
      {"comma in face", u"0,100,1,0,Face, with comma", true, u"Face, with comma", 100, true, false},
      {"japanese face", u"0,90,0,1,ＭＳ ゴシック", true, u"ＭＳ ゴシック", 90, false, true},
      {"fixedsys default size", u"0,0,0,0,FixedSys", true, u"FixedSys", 0, false, false},
      {"empty face", u"0,90,0,0,", true, u"", 90, false, false},
      {"bold keeps low 8 bits", u"0,90,256,257,X", true, u"X", 90, false, true},
      {"blanks and signs", u" 0, +120, 1, 0,X", true, u"X", 120, true, false},
      {"wrong marker", u"1,100,1,0,Face", false, u"", 0, false, false},
      {"missing face comma", u"0,100,1,0", false, u"", 0, false, false},
      {"not a number", u"0,big,1,0,Face", false, u"", 0, false, false},
      {"too large", u"0,99999999999,0,0,Face", false, u"", 0, false, false},
      {"empty", u"", false, u"", 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CFontSpecifier spec(c.text);
    EXPECT_EQ(spec.IsParsed(), c.parsed);
    EXPECT_EQ(spec.Face(), c.face);
    EXPECT_EQ(spec.Size(), c.size);
    EXPECT_EQ(spec.Bold(), c.bold);
    EXPECT_EQ(spec.Italic(), c.italic);
  }
}

// Writing back must reproduce the input exactly, including a negative size and commas in the face.
// The object built from separate fields goes the other way, through its text and back.
TEST(CFontSpecifier, TextRoundTrips) {
  const std::u16string_view kTexts[] = {u"0,100,1,0,Face, with comma", u"0,90,0,1,ＭＳ Ｐゴシック",
                                        u"0,0,0,0,FixedSys", u"0,-80,1,1,Noto Sans"};
  for (const std::u16string_view text : kTexts) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(CFontSpecifier(text).ToText(), text);
  }
  const CFontSpecifier made(u"Face", 110, true, true);
  EXPECT_TRUE(CFontSpecifier(made.ToText()).IsEqual(made));
}

// Size, bold and italic must each match, and every false case changes just one of them from the
// base.
TEST(CFontSpecifier, EqualityFoldsOnlyAsciiCase) {
  const CFontSpecifier base(u"Noto Sans", 90, true, false);
  EXPECT_TRUE(base.IsEqual(CFontSpecifier(u"NOTO sans", 90, true, false)));
  EXPECT_FALSE(base.IsEqual(CFontSpecifier(u"Noto Sans", 100, true, false)));
  EXPECT_FALSE(base.IsEqual(CFontSpecifier(u"Noto Sans", 90, false, false)));
  EXPECT_FALSE(base.IsEqual(CFontSpecifier(u"Noto Sans", 90, true, true)));
  // Half-width "ms" and full-width "ＭＳ" are different faces.
  EXPECT_FALSE(CFontSpecifier(u"ms gothic", 90, false, false).IsEqual(CFontSpecifier(u"ＭＳ gothic", 90, false, false)));
  // Flags compare as true or false, not as stored numbers.
  EXPECT_TRUE(CFontSpecifier(u"0,90,2,0,X").IsEqual(CFontSpecifier(u"0,90,1,0,X")));
}

// The limit is inclusive: 800 still gets the first font and 801 is the first width to get the
// other, whose size is 0.
TEST(CFontSpecifier, DefaultDependsOnScreenWidth) {
  const CFontSpecifier narrow = CFontSpecifier::DefaultForScreenWidth(800);
  EXPECT_EQ(narrow.Face(), u"ＭＳ ゴシック");
  EXPECT_EQ(narrow.Size(), 90);
  const CFontSpecifier wide = CFontSpecifier::DefaultForScreenWidth(801);
  EXPECT_EQ(wide.Face(), u"FixedSys");
  EXPECT_EQ(wide.Size(), 0);
  EXPECT_FALSE(wide.Bold());
  EXPECT_FALSE(wide.Italic());
}

}  // namespace
}  // namespace taruvo
