// The installed mail-window customisation and its copy into the settings the
// windows read.
#include "ui/settings/BrowserCustomizeInstall.h"

#include <QColor>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/customize/CustomizedMailDisplay.h"
#include "platform/services/ProcessService.h"
#include "store/services/MailDisplaySettings.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

namespace {

// Stands in while nothing is installed. It is recognised by its address, and the public functions
// below report it as null, so its field values are not copied into the settings.
CTBrowserCustomizeData g_noCustomize;
ProcessService<CTBrowserCustomizeData> g_customize{g_noCustomize};

// Red sits in the lowest byte of a ColorRef but in the third byte of a QRgb, so the channels are
// taken apart and put together again: 0x000080FF has red 255, green 128, blue 0 and becomes
// 0xFFFF8000, with full alpha.
QRgb RgbOf(ColorRef c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Converts element by element, keeping order and length; 0xFFFFFFFF becomes -1.
std::vector<int32_t> Signed(const std::vector<uint32_t>& values) {
  return std::vector<int32_t>(values.begin(), values.end());
}

void ApplyToMailWindow(const CTBrowserCustomizeData& d) {
  // Starts from the current settings, so a field not assigned below keeps its value when the whole
  // set is stored again at the end.
  MailWindowSettings s = CurrentMailWindowSettings();
  s.marks = Signed(d.Mark);
  s.viewModeCurrent = d.ViewModeCurrent;
  s.viewModePrev = d.ViewModePrev;
  s.accessBrowseMode = d.ViewModeSwitch;
  s.columns = TitleColumns{Signed(d.ArrayTII), Signed(d.ArrayWidth)};
  s.fontTitle = d.FontTitle;
  s.colorTitleFG = RgbOf(d.ColorTitleFG);
  s.colorTitleBG = RgbOf(d.ColorTitleBG);
  s.colorTitleHighLightFG = RgbOf(d.ColorTitleHighLightFG);
  s.colorTitleHighLightBG = RgbOf(d.ColorTitleHighLightBG);
  s.colorTitleTreeFG = RgbOf(d.ColorTitleTreeFG);
  s.hideEncodedText = d.HideEncodedText != 0;
  s.showTip = d.ShowTip != 0;
  s.zoomInit = d.ZoomInit;
  s.zoomTitle = d.ZoomTitle;
  s.zoomText = d.ZoomText;
  s.splitterPrev = d.SplitterPrev != 0;
  s.condense = d.Condense != 0;
  s.hScroll = d.HScroll != 0;
  s.autoHScroll = d.AutoHScroll != 0;
  s.disableIME = d.DisableIME != 0;
  s.focusText = d.FocusText != 0;
  s.initFocusText = d.InitFocusText != 0;
  s.focusColorParent = d.FocusColorParent != 0;
  s.forceShowText = d.ForceShowText != 0;
  s.titleWheelSetting = d.TitleWheelSetting;
  s.clearUnread = d.ClearUnRead != 0;
  s.convertAttachedHtmlFile = d.ConvertAttachedHtmlFile != 0;
  s.convertAttachedTextFile = d.ConvertAttachedTextFile != 0;
  // The attachment display changes only at the next start.
  s.attachedFiles2x = d.LatchedAttachedFiles2x() != 0;
  s.disableStopPage = d.DisableStopPage != 0;
  s.autoProceed = d.AutoProceed;
  SetMailWindowSettings(std::move(s));
}

void ApplyToReadingPane(const CTBrowserCustomizeData& d) {
  // Works on a copy as ApplyToMailWindow does: unassigned fields survive, and the pane's settings
  // are replaced in one call.
  ReadingPaneSettings s = CurrentReadingPaneSettings();
  s.included = d.Included;
  s.showClickable = d.ShowClickable != 0;
  s.textHalfPageScroll = d.TextHalfPageScroll != 0;
  s.textWheelSetting = d.TextWheelSetting;
  s.textEnableRClick2 = d.TextEnableRClick2;
  s.dragAndDrop = d.DragAndDrop;
  s.smallIcon = d.SmallIcon;
  s.iconHorizontal = d.IconHorizontal != 0;
  s.cxFIList = d.CxFIList;
  s.cyFIList = d.CyFIList;
  s.colorTextFG = RgbOf(d.ColorTextFG);
  s.colorTextBG = RgbOf(d.ColorTextBG);
  s.colorTextHighLightFG = RgbOf(d.ColorTextHighLightFG);
  s.colorTextHighLightBG = RgbOf(d.ColorTextHighLightBG);
  s.colorTextIncludedFG = RgbOf(d.ColorTextIncludedFG);
  s.colorTextIncludedBG = RgbOf(d.ColorTextIncludedBG);
  s.colorTextFoundFG = RgbOf(d.ColorTextFoundFG);
  s.colorTextFoundBG = RgbOf(d.ColorTextFoundBG);
  s.colorTextClickableFG = RgbOf(d.ColorTextClickableFG);
  s.colorTextClickableBG = RgbOf(d.ColorTextClickableBG);
  s.colorFileFG = RgbOf(d.ColorFileFG);
  s.colorFileBG = RgbOf(d.ColorFileBG);
  for (int style = 1; style <= 4; ++style) {
    // Styles count from 1 and the arrays from 0, so style 4 fills slot 3. The bounds of this loop
    // must match the arrays' size.
    s.fontText[static_cast<size_t>(style - 1)] = d.GetTextFont(style);
    s.textSpacing[static_cast<size_t>(style - 1)] = d.GetTextSpacing(style);
  }
  s.fontFile = d.FontFile;
  s.textMinCols = d.TextMinCols;
  s.textMaxCols = d.TextMaxCols;
  s.textMarginCols = d.TextMarginCols;
  SetReadingPaneSettings(std::move(s));
}

}  // namespace

CTBrowserCustomizeData* InstallBrowserCustomize(CTBrowserCustomizeData* data) {
  CTBrowserCustomizeData* previous = g_customize.Install(data);
  // Runs after the install because it reads the installed data. When nothing is installed it
  // returns early, so the settings keep the values of the last customisation applied.
  ApplyBrowserCustomize();
  // Callers see null, not the placeholder, when nothing was installed before.
  return previous == &g_noCustomize ? nullptr : previous;
}

CTBrowserCustomizeData* InstalledBrowserCustomize() {
  CTBrowserCustomizeData& current = g_customize.Current();
  return &current == &g_noCustomize ? nullptr : &current;
}

// The windows read settings, not the customisation data, so a field changed in the data reaches
// them only once this has run. It fills three separate settings: mail window, reading pane and
// mail display.
void ApplyBrowserCustomize() {
  const CTBrowserCustomizeData* data = InstalledBrowserCustomize();
  if (data == nullptr) return;
  ApplyToMailWindow(*data);
  ApplyToReadingPane(*data);
  SetMailDisplaySettings(WithBrowserCustomize(CurrentMailDisplaySettings(), *data));
}

bool ChangeBrowseMode(int32_t mode) {
  // The data is told first, even when the mode turns out to be unchanged below, and its result is
  // ignored; the return value depends on the window settings alone. Without installed data the
  // settings still change.
  if (CTBrowserCustomizeData* data = InstalledBrowserCustomize()) (void)data->SetBrowseMode(mode);
  MailWindowSettings settings = CurrentMailWindowSettings();
  // Leaving early keeps the previous mode: choosing the current mode twice would otherwise make
  // both equal and lose the one to go back to. From current 1, a change to 2 stores previous 1 and
  // current 2.
  if (settings.viewModeCurrent == mode) return false;
  settings.viewModePrev = settings.viewModeCurrent;
  settings.viewModeCurrent = mode;
  SetMailWindowSettings(std::move(settings));
  return true;
}

}  // namespace taruvo
