// The mail-window rows of the fonts-and-colours page.
#include "appcore/customize/MailWindowFontColorRows.h"

#include "appcore/customize/CTBrowserCustomizeData.h"

namespace taruvo {

// Builds the page's rows by pairing two lists by index: the row texts and the pointers into the
// customisation. The rows receive pointers, not values, so d must outlive them and what is written
// through them lands in d.
std::vector<FontColorRow> MailWindowFontColorRows(CTBrowserCustomizeData& d) {
  struct Binding {
    CFontSpecifier* font;
    ColorRef* fg;
    ColorRef* bg;
    double* spacing;
  };
  // The order must match MailWindowFontColorRowTexts; an entry added to one list alone would give
  // the rows after it the wrong text. Several rows share a target: the first three point to
  // FontTitle, so a new font in one applies to all three.
  const Binding bindings[] = {
      {&d.FontTitle, &d.ColorTitleFG, &d.ColorTitleBG, nullptr},
      {&d.FontTitle, &d.ColorTitleHighLightFG, &d.ColorTitleHighLightBG, nullptr},
      {&d.FontTitle, &d.ColorTitleTreeFG, &d.ColorTitleBG, nullptr},
      {&d.FontText, &d.ColorTextFG, &d.ColorTextBG, &d.TextSpacing},
      {&d.FontText, &d.ColorTextHighLightFG, &d.ColorTextHighLightBG, &d.TextSpacing},
      {&d.FontText, &d.ColorTextFoundFG, &d.ColorTextFoundBG, &d.TextSpacing},
      {&d.FontText, &d.ColorTextClickableFG, &d.ColorTextClickableBG, &d.TextSpacing},
      {&d.FontText, &d.ColorTextIncludedFG, &d.ColorTextIncludedBG, &d.TextSpacing},
      {&d.FontText2, &d.ColorTextFG, &d.ColorTextBG, &d.TextSpacing2},
      {&d.FontText3, &d.ColorTextFG, &d.ColorTextBG, &d.TextSpacing3},
      {&d.FontText4, &d.ColorTextFG, &d.ColorTextBG, &d.TextSpacing4},
      {&d.FontFile, &d.ColorFileFG, &d.ColorFileBG, nullptr},
  };
  const std::vector<MailWindowFontColorRowText>& texts = MailWindowFontColorRowTexts();
  std::vector<FontColorRow> rows;
  for (std::size_t i = 0; i < texts.size() && i < std::size(bindings); ++i) {
    const MailWindowFontColorRowText& t = texts[i];
    const Binding& b = bindings[i];
    // A spacing needs both the text's hasSpacing and a bound field; otherwise the row gets a null
    // pointer.
    rows.push_back({t.label, b.font, b.fg, b.bg, t.rule, t.hasSpacing ? b.spacing : nullptr, t.kind, t.extraButton});
  }
  return rows;
}

}  // namespace taruvo
