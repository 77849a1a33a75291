// The rows of the shared font-and-colour page that the editor, mail-window
// and control-center settings sheets fill: what each row edits and the
// colours its reset gives back.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/settings/AppSettings.h"

namespace taruvo {

// What a row's reset gives its colours.
enum class DefaultColourRule {
  kNormal,     // window text on window
  kSelection,  // highlight text on highlight
  kRed,        // 0x0000FF on window
  kBlue,       // 0xFF0000 on window
  kGrey,       // 0x808080 on window
};

// Foreground and background a rule gives (COLORREF, 0x00BBGGRR).
ColorPair DefaultColours(DefaultColourRule rule);

// One row; several rows may edit the same font, colour or spacing. The
// pointers go into the settings the rows were made over.
struct FontColorRow {
  std::u16string_view label;
  CFontSpecifier* font = nullptr;
  ColorRef* foreground = nullptr;
  ColorRef* background = nullptr;
  DefaultColourRule rule = DefaultColourRule::kNormal;
  double* spacing = nullptr;  // none: the row has no line spacing
  int kind = 0;               // bits: 1 fixed-pitch fonts only, 2 fixed colours (font and spacing only)
  std::u16string_view extraButton;  // empty: none
};

// The reset of one row: its colours as its rule says.
void ResetRowColours(const FontColorRow& row);

// The editor sheet's five rows over MesEditFont, MesEditSpacing and the
// editor colours.
std::vector<FontColorRow> EditorFontColorRows(AppSettings& settings);
// The control-center sheet's three rows over TCCFont, TCCColor and
// TCCTreeColor; the branch row's background is the normal row's.
std::vector<FontColorRow> ControlCenterFontColorRows(AppSettings& settings);

// The mail-window sheet's rows as the page lists them (label, rule, kind,
// extra button); their fonts and colours belong to the mail-window
// customisation, which binds them.
struct MailWindowFontColorRowText {
  std::u16string_view label;
  DefaultColourRule rule;
  bool hasSpacing;
  int kind;
  std::u16string_view extraButton;
};
const std::vector<MailWindowFontColorRowText>& MailWindowFontColorRowTexts();

}  // namespace taruvo
