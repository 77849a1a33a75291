// What the reading pane follows: the mail-window customisation's text and
// attachment-bar settings (BROWSE.DAT) and the link settings of SETTING.DAT.
// Start-up installs the user's; until the customisation is built (and in
// tests) the defaults below hold. Read at every use, never cached.
#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/linebreak/CUnicodeMap.h"
#include "foundation/settings/CFontSpecifier.h"

namespace taruvo {

struct AppSettings;

struct ReadingPaneSettings {
  // BROWSE.DAT: the text pane.
  std::vector<std::u16string> included = {u">", u"》"};  // quote prefixes
  bool showClickable = true;
  bool textHalfPageScroll = false;
  int32_t textWheelSetting = 3;  // rows per notch; negative: per cent of a page
  int32_t textEnableRClick2 = 1;
  int32_t dragAndDrop = 1;
  // BROWSE.DAT: the lower pane.
  int32_t smallIcon = 1;
  bool iconHorizontal = false;  // the bar on the right
  int32_t cxFIList = 0, cyFIList = 0;
  // The colours are the customisation's defaults, so that a pane made
  // before it is installed paints as one made after.
  QRgb colorTextFG = qRgb(0, 0, 0), colorTextBG = qRgb(255, 255, 255);
  QRgb colorTextHighLightFG = qRgb(255, 255, 255), colorTextHighLightBG = qRgb(0, 120, 215);
  QRgb colorTextIncludedFG = qRgb(128, 128, 128), colorTextIncludedBG = qRgb(255, 255, 255);
  QRgb colorTextFoundFG = qRgb(255, 0, 0), colorTextFoundBG = qRgb(255, 255, 255);
  QRgb colorTextClickableFG = qRgb(0, 0, 255), colorTextClickableBG = qRgb(255, 255, 255);
  QRgb colorFileFG = qRgb(0, 0, 0), colorFileBG = qRgb(255, 255, 255);
  std::array<CFontSpecifier, 4> fontText{};
  std::array<double, 4> textSpacing{};
  CFontSpecifier fontFile;
  int32_t textMinCols = 40, textMaxCols = 80, textMarginCols = 4;
  // SETTING.DAT.
  uint32_t clickable = 255;
  int32_t clickedEMailAddress = 0;
  bool urlDecodeAlwaysUI = false;
  // SETTING.DAT "ShowShellExecuteError": a link or a listed file the
  // desktop fails to open is told.
  bool showOpenErrors = true;
  // SETTING.DAT "MesEditBadForBegin" and "MesEditBadForEnd": characters no
  // wrapped line of the text pane starts or ends with; null: none.
  std::shared_ptr<const CUnicodeMap> noBegin, noEnd;

  // Font set 1 to 4; any other number is set 1.
  const CFontSpecifier& TextFont(int set) const;
  double TextSpacing(int set) const;
};

// The menu text of text font set 1 to 4: "&1. " with the face name and the
// size in points ("&1. ＭＳ ゴシック 9pt").
QString TextFontMenuText(const ReadingPaneSettings& settings, int set);

const ReadingPaneSettings& CurrentReadingPaneSettings();
void SetReadingPaneSettings(ReadingPaneSettings settings);
// Copies the SETTING.DAT values ("Clickable", "ClickedEMailAddress",
// "URLDecodeAlwaysUI", the line-breaking characters) into the installed
// settings.
void ApplyAppSettingsToReadingPane(const AppSettings& app);

}  // namespace taruvo
