// The font-and-colour rows: which setting each edits, and what its reset
// gives back, including rows that share a colour.
#include "appcore/settings/FontColorRows.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(FontColorRowsTest, DefaultRulesGiveThePairs) {
  // Colours have red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue, so 0xD77800 means
  // red 0x00, green 0x78, blue 0xD7.
  struct Case { const char* name; DefaultColourRule rule; ColorRef fg, bg; };
  const Case kCases[] = {
      {"normal", DefaultColourRule::kNormal, 0x000000, 0xFFFFFF},
      {"selection", DefaultColourRule::kSelection, 0xFFFFFF, 0xD77800},
      {"red", DefaultColourRule::kRed, 0x0000FF, 0xFFFFFF},
      {"blue", DefaultColourRule::kBlue, 0xFF0000, 0xFFFFFF},
      {"grey", DefaultColourRule::kGrey, 0x808080, 0xFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultColours(c.rule), (ColorPair{c.fg, c.bg}));
  }
}

TEST(FontColorRowsTest, EditorRowsEditTheEditorColoursAndResetByTheirRule) {
  AppSettings s;
  // The starting values 1 to 4 differ from every default colour, so a reset that misses its target
  // shows up.
  s.MesEditColor = s.MesEditSelectionColor = s.MesEditClickableColor = s.MesEditIncludedColor = {1, 2};
  s.MesChkColor = {1, 2, 3, 4};
  const std::vector<FontColorRow> rows = EditorFontColorRows(s);
  ASSERT_EQ(rows.size(), 5u);
  // Exactly one of pair and checkText is set in each row. The check row edits only the first two
  // colours of the four in MesChkColor, so it has no ColorPair to point at.
  struct Case { const char16_t* label; ColorPair* pair; ColorRef* checkText; ColorPair after; };
  const Case kCases[] = {
      {u"1. エディタ 通常", &s.MesEditColor, nullptr, {0x000000, 0xFFFFFF}},
      {u"2. エディタ 選択", &s.MesEditSelectionColor, nullptr, {0xFFFFFF, 0xD77800}},
      {u"3. エディタ チェックにかかった文字", nullptr, &s.MesChkColor.text, {0x0000FF, 0xFFFFFF}},
      {u"4. エディタ クリッカブル", &s.MesEditClickableColor, nullptr, {0xFF0000, 0xFFFFFF}},
      {u"5. エディタ 引用行", &s.MesEditIncludedColor, nullptr, {0x808080, 0xFFFFFF}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].label, c.label);
    EXPECT_EQ(rows[i].font, &s.MesEditFont);
    EXPECT_EQ(rows[i].spacing, &s.MesEditSpacing);
    EXPECT_EQ(rows[i].kind, 1);
    // Rows point into s, so the reset is seen in the settings themselves and s has to outlive the
    // rows.
    ResetRowColours(rows[i]);
    if (c.pair != nullptr) {
      EXPECT_EQ(*c.pair, c.after);
    }
    if (c.checkText != nullptr) {
      EXPECT_EQ(s.MesChkColor.text, c.after.text);
      EXPECT_EQ(s.MesChkColor.background, c.after.background);
      EXPECT_EQ(s.MesChkColor.selectedText, 3u) << "the check colours' selected pair is not the row's";
    }
  }
}

TEST(FontColorRowsTest, ControlCenterBranchRowSharesTheNormalBackground) {
  AppSettings s;
  s.TCCColor = {1, 2, 3, 4};
  s.TCCTreeColor = 5;
  const std::vector<FontColorRow> rows = ControlCenterFontColorRows(s);
  ASSERT_EQ(rows.size(), 3u);
  for (const FontColorRow& row : rows) {
    EXPECT_EQ(row.font, &s.TCCFont);
    // These rows have no spacing setting, so the pointer is null and must be tested before use.
    EXPECT_EQ(row.spacing, nullptr);
    EXPECT_EQ(row.kind, 0);
  }
  EXPECT_EQ(rows[2].label, u"3. ツリーの枝");
  // This compares addresses, not colours: both rows edit the same TCCColor.background.
  EXPECT_EQ(rows[2].background, rows[0].background);
  ResetRowColours(rows[1]);
  // Row 2 owns the selected pair, the last two colours of the four; the leading 1 and 2 must
  // survive its reset.
  EXPECT_EQ(s.TCCColor, (ColorQuad{1, 2, 0xFFFFFF, 0xD77800}));
  // The branch row's reset also resets the background it shares with row 1.
  ResetRowColours(rows[2]);
  EXPECT_EQ(s.TCCTreeColor, 0x808080u);
  EXPECT_EQ(s.TCCColor.background, 0xFFFFFFu);
}

// Label numbers do not follow the index: rows[7] is labelled 8 but rows[11] is labelled 9, so
// inserting a row shifts the positions checked here.
TEST(FontColorRowsTest, MailWindowRowsInTheirOrder) {
  const auto& rows = MailWindowFontColorRowTexts();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[7].label, u"8. テキスト1 引用行");
  EXPECT_EQ(rows[7].extraButton, u"引用行頭文字列の設定(&O)");
  for (size_t i = 8; i < 11; ++i) EXPECT_EQ(rows[i].kind, 2) << "font and spacing only";
  EXPECT_EQ(rows[5].rule, DefaultColourRule::kRed);
  EXPECT_EQ(rows[11].label, u"9. アイコン");
  EXPECT_FALSE(rows[11].hasSpacing);
}

}  // namespace
}  // namespace taruvo
