// The font-and-colour rows of the settings sheets.
#include "appcore/settings/FontColorRows.h"

#include "appcore/settings/SystemColours.h"

namespace taruvo {

// Builds the row tables behind a font-and-colour page and resets the colours of a row. The
// builders that take AppSettings return rows whose pointers lead straight into that object, so a
// write through a row changes the settings at once, and the settings must outlive the rows. A row
// carries a rule rather than its default colours; ResetRowColours turns the rule into a pair
// through DefaultColours. The mail-window table holds texts and flags only, with no pointers to
// bind.
ColorPair DefaultColours(DefaultColourRule rule) {
  switch (rule) {
    case DefaultColourRule::kNormal: return {kSystemWindowText, kSystemWindow};
    case DefaultColourRule::kSelection: return {kSystemHighlightText, kSystemHighlight};
    // Red is the low byte of a ColorRef, so 0x0000FF is pure red here and 0xFF0000 in the next
    // case is pure blue.
    case DefaultColourRule::kRed: return {0x0000FF, kSystemWindow};
    case DefaultColourRule::kBlue: return {0xFF0000, kSystemWindow};
    case DefaultColourRule::kGrey: return {0x808080, kSystemWindow};
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which then gets the
  // same pair as kNormal.
  return {kSystemWindowText, kSystemWindow};
}

void ResetRowColours(const FontColorRow& row) {
  const ColorPair colours = DefaultColours(row.rule);
  // A null pointer skips that side. Rows may share a colour: resetting the tree's branch row also
  // writes the normal row's background.
  if (row.foreground != nullptr) *row.foreground = colours.text;
  if (row.background != nullptr) *row.background = colours.background;
}

std::vector<FontColorRow> EditorFontColorRows(AppSettings& s) {
  // The five rows point at one font and one spacing, so changing either through one row changes it
  // for the others.
  const auto row = [&s](std::u16string_view label, ColorRef& fg, ColorRef& bg, DefaultColourRule rule) {
    return FontColorRow{label, &s.MesEditFont, &fg, &bg, rule, &s.MesEditSpacing, 1, {}};
  };
  return {
      row(u"1. エディタ 通常", s.MesEditColor.text, s.MesEditColor.background, DefaultColourRule::kNormal),
      row(u"2. エディタ 選択", s.MesEditSelectionColor.text, s.MesEditSelectionColor.background,
          DefaultColourRule::kSelection),
      row(u"3. エディタ チェックにかかった文字", s.MesChkColor.text, s.MesChkColor.background,
          DefaultColourRule::kRed),
      row(u"4. エディタ クリッカブル", s.MesEditClickableColor.text, s.MesEditClickableColor.background,
          DefaultColourRule::kBlue),
      row(u"5. エディタ 引用行", s.MesEditIncludedColor.text, s.MesEditIncludedColor.background,
          DefaultColourRule::kGrey),
  };
}

std::vector<FontColorRow> ControlCenterFontColorRows(AppSettings& s) {
  return {
      {u"1. ツリー 通常", &s.TCCFont, &s.TCCColor.text, &s.TCCColor.background, DefaultColourRule::kNormal, nullptr,
       0, {}},
      {u"2. ツリー 選択", &s.TCCFont, &s.TCCColor.selectedText, &s.TCCColor.selectedBackground,
       DefaultColourRule::kSelection, nullptr, 0, {}},
      {u"3. ツリーの枝", &s.TCCFont, &s.TCCTreeColor, &s.TCCColor.background, DefaultColourRule::kGrey, nullptr, 0,
       {}},
  };
}

const std::vector<MailWindowFontColorRowText>& MailWindowFontColorRowTexts() {
  // Built on the first call and shared afterwards; the views refer to string literals, so they
  // stay valid for the whole run.
  static const std::vector<MailWindowFontColorRowText> rows = {
      {u"1. タイトル 通常", DefaultColourRule::kNormal, false, 1, {}},
      {u"2. タイトル 選択", DefaultColourRule::kSelection, false, 1, {}},
      {u"3. タイトル ツリーの枝", DefaultColourRule::kGrey, false, 1, {}},
      {u"4. テキスト1 通常", DefaultColourRule::kNormal, true, 0, {}},
      {u"5. テキスト1 選択", DefaultColourRule::kSelection, true, 0, {}},
      {u"6. テキスト1 検索ヒット", DefaultColourRule::kRed, true, 0, {}},
      {u"7. テキスト1 クリッカブル", DefaultColourRule::kBlue, true, 0, {}},
      {u"8. テキスト1 引用行", DefaultColourRule::kGrey, true, 0, u"引用行頭文字列の設定(&O)"},
      {u"   テキスト2　フォント・行間のみ", DefaultColourRule::kNormal, true, 2, {}},
      {u"   テキスト3　フォント・行間のみ", DefaultColourRule::kNormal, true, 2, {}},
      {u"   テキスト4　フォント・行間のみ", DefaultColourRule::kNormal, true, 2, {}},
      {u"9. アイコン", DefaultColourRule::kNormal, false, 0, {}},
  };
  return rows;
}

}  // namespace taruvo
