/*
 * Checks the state behind the charset dialog without showing it: the chosen button, the row in the
 * list of names, the output encoding and the preview text. The button decides the code page, and
 * the list row counts only while the last button, 7, is chosen. FollowInput then fits the output
 * encoding to that input.
 */
#include "codec/textfile/CharsetSelection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/charset/CharsetNames.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;

// Gives -1 for a name that is not listed, the same value ListRow has when no row is chosen.
int RowOf(std::string_view name) {
  const auto& names = CharsetSelection::ListedNames();
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

TEST(CharsetSelection, PresetCodePageSelectsItsButton) {
  struct Case { int codePage; int radio; int selected; };
  // Buttons 0 to 6 stand for fixed code pages, and -2 picks the same button as 1201. Other values
  // go to button 7: 1252 keeps its code page, while -1, 50221 and 12345 fall back to 932.
  constexpr Case kCases[] = {
      {932, 0, 932},     {50220, 1, 50220}, {51932, 2, 51932}, {65000, 3, 65000}, {65001, 4, 65001},
      {1200, 5, 1200},   {1201, 6, 1201},   {-2, 6, 1201},     {-1, 7, 932},       {50221, 7, 932},
      {1252, 7, 1252},   {12345, 7, 932},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.codePage);
    const CharsetSelection selection(false, c.codePage);
    EXPECT_EQ(selection.Radio(), c.radio);
    EXPECT_EQ(selection.SelectedCodePage(), c.selected);
  }
}

TEST(CharsetSelection, OtherWithoutARowAndWithOne) {
  const CharsetSelection undetermined(false, -1);
  EXPECT_EQ(undetermined.ListRow(), -1);
  CharsetSelection other(false, 1252);
  ASSERT_GE(other.ListRow(), 0);
  EXPECT_EQ(CharsetSelection::ListedNames()[static_cast<size_t>(other.ListRow())], "windows-1252");
  other.SetListRow(RowOf("UTF-16"));
  EXPECT_EQ(other.SelectedCodePage(), kCodePageUtf16ByBom);
  // Choosing a fixed button overrides the UTF-16 row picked just before.
  other.SetRadio(4);
  EXPECT_EQ(other.SelectedCodePage(), 65001);
}

TEST(CharsetSelection, ListKeepsTableOrderWithoutUnderscoreNames) {
  const auto& listed = CharsetSelection::ListedNames();
  std::vector<std::string> expected;
  for (const std::string& name : ListCharsetNames()) {
    if (name[0] != '_') expected.push_back(name);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(RowOf("_autodetect"), -1);
  EXPECT_GE(RowOf("ISO-2022-JP"), 0);
  // Shows that some names were really left out; otherwise the filter above would prove nothing.
  EXPECT_LT(listed.size(), ListCharsetNames().size());
}

TEST(CharsetSelection, OutputEncodingFollowsTheInput) {
  CharsetSelection selection(true, -1);
  EXPECT_EQ(selection.Encoding(), kTextUtf16LE);
  struct Step { const char* name; int radio; TextFileEncoding before; TextFileEncoding after; };
  // Japanese input (buttons 0 to 2) gives Shift_JIS output. Unicode input keeps a Unicode output
  // and turns Shift_JIS into UTF-16LE. Each step sets both the button and the old encoding, so it
  // does not depend on the one before.
  constexpr Step kSteps[] = {
      {"EUC-JP makes Shift_JIS", 2, kTextUtf16LE, kTextShiftJis},
      {"then UTF-8 makes UTF-16LE", 4, kTextShiftJis, kTextUtf16LE},
      {"a Unicode output stays for Unicode input", 5, kTextUtf16BE, kTextUtf16BE},
      {"UTF-8 output into Shift_JIS for JIS input", 1, kTextUtf8, kTextShiftJis},
      {"Shift_JIS input keeps Shift_JIS", 0, kTextShiftJis, kTextShiftJis},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    selection.SetRadio(s.radio);
    selection.SetEncoding(s.before);
    selection.FollowInput();
    EXPECT_EQ(selection.Encoding(), s.after);
  }
  // EUC-JP input would switch to Shift_JIS as in the first step, but without an output choice the
  // encoding stays UTF-16LE.
  CharsetSelection without(false, 51932);
  without.FollowInput();
  EXPECT_EQ(without.Encoding(), kTextUtf16LE);
}

TEST(CharsetSelection, Preview) {
  struct Case { const char* name; std::string sample; int codePage; std::u16string preview; };
  // The length 3 is given because a plain literal would end at its NUL. In the UTF-16LE row, FF FE
  // is dropped, 41 00 gives "A", 00 00 a space and 0A 00 a CR LF.
  const Case kCases[] = {
      {"NUL bytes become spaces", std::string("a\0b", 3), 932, u"a b"},
      {"line ends become CR LF", "a\nb\rc\r\n", 932, u"a\r\nb\r\nc\r\n"},
      {"EUC-JP", HexBytes("C6 FC CB DC"), 51932, u"日本"},
      {"UTF-16LE mark skipped, NUL units spaced", HexBytes("FF FE 41 00 00 00 0A 00"), 1200, u"A \r\n"},
      {"UTF-8 mark skipped", HexBytes("EF BB BF E6 97 A5"), 65001, u"日"},
      {"empty", "", 932, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeCharsetPreview(c.sample, c.codePage), c.preview);
  }
}

}  // namespace
}  // namespace taruvo
