// What the mail window follows: its part of the mail-window customisation
// (BROWSE.DAT) and of SETTING.DAT. Start-up installs the user's; until the
// customisation is built (and in tests) the defaults below hold. Read at
// every use, never cached.
#pragma once

#include <QRgb>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/CFontSpecifier.h"
#include "store/room/TitleColumns.h"

namespace taruvo {

struct AppSettings;

struct MailWindowSettings {
  // BROWSE.DAT.
  std::vector<int32_t> marks = {100, 200, 1000};  // Mark: the icon columns' codes
  int32_t viewModeCurrent = 100, viewModePrev = 200;
  // The mode an access switches the mail windows to; 0: none (so until the
  // customisation is loaded, an access leaves the mode alone).
  int32_t accessBrowseMode = 0;
  TitleColumns columns{{1, 4, 5}, {16, 20, 16, 16, 14, 0}};  // ArrayTII, ArrayWidth
  CFontSpecifier fontTitle{u"ＭＳ ゴシック", 100, false, false};
  QRgb colorTitleFG = qRgb(0, 0, 0), colorTitleBG = qRgb(255, 255, 255);
  QRgb colorTitleHighLightFG = qRgb(255, 255, 255), colorTitleHighLightBG = qRgb(0, 0, 128);
  QRgb colorTitleTreeFG = qRgb(128, 128, 128);
  bool hideEncodedText = true;
  bool showTip = true;
  int32_t zoomInit = 25, zoomTitle = 100, zoomText = 0;
  bool splitterPrev = true;
  bool condense = false;
  bool hScroll = false, autoHScroll = false;
  bool disableIME = true;
  bool focusText = true;
  bool initFocusText = false;
  bool focusColorParent = true;
  bool forceShowText = false;
  int32_t titleWheelSetting = 3;
  bool clearUnread = true;
  bool convertAttachedHtmlFile = false;  // ConvertAttachedHtmlFile
  bool convertAttachedTextFile = true;   // ConvertAttachedTextFile: a double click opens text converted
  // AttachedFiles2x as latched at start-up: attachments are shown in the
  // attached-files bar instead of the icon list.
  bool attachedFiles2x = false;
  // SETTING.DAT.
  bool skipTitleOnly = false;  // SkipTO
  bool stopAtPage = false;     // StopAtPage
  bool initHideTree = true;    // InitHideTree
  bool noArticleMessage = true;
  bool confirmBeforeDelete = true;  // ConfirmBeforeDelete
  bool disableStopPage = false;     // DisableStopPage (one-key browsing)
  // AutoProceed: "next article" at a window's last article goes on to the
  // next window (0) or shows the control center's marks page there (1).
  int32_t autoProceed = 0;
  bool beepOnNoMoreArticle = false;
  std::u16string waveFileNoMoreArticle;  // WaveFileNoMoreArticle; empty: the beep
  bool fileOpenWarning = true;            // FileOpenWarning: warn before opening attached files
  bool clickThroughTip = true;            // ClickThroughTip: a click on a tip reaches the window below
};

const MailWindowSettings& CurrentMailWindowSettings();
void SetMailWindowSettings(MailWindowSettings settings);
// The user ticked "今後このメッセージを表示しない" in the open warning:
// FileOpenWarning becomes 0 here and, through the installed sink, in
// SETTING.DAT's settings.
void TurnOffFileOpenWarning();
// The program's sink for that change (an empty function removes it).
void SetFileOpenWarningSink(std::function<void()> sink);
// Copies "SkipTO", "StopAtPage", "InitHideTree", "NoArticleMessage",
// "BeepOnNoMoreArticle", "WaveFileNoMoreArticle" and "FileOpenWarning" into the installed
// settings.
void ApplyAppSettingsToMailWindow(const AppSettings& app);

}  // namespace taruvo
