// The installed mail-window settings.
#include "ui/settings/MailWindowSettings.h"

#include "foundation/settings/AppSettings.h"

namespace taruvo {
namespace {

// Built on the first call and shared by the functions below, so it can be used at any point of
// start-up.
MailWindowSettings& InstalledMailWindowSettings() {
  static MailWindowSettings settings;
  return settings;
}

std::function<void()>& FileOpenWarningSink() {
  static std::function<void()> sink;
  return sink;
}

}  // namespace

// A reference to the live object, not a snapshot: later changes show through it.
const MailWindowSettings& CurrentMailWindowSettings() { return InstalledMailWindowSettings(); }

// Replaces the whole struct, the SETTING.DAT part included; values applied earlier by
// ApplyAppSettingsToMailWindow survive only if settings carries them.
void SetMailWindowSettings(MailWindowSettings settings) { InstalledMailWindowSettings() = std::move(settings); }

// Fields not assigned here keep what they hold.
void ApplyAppSettingsToMailWindow(const AppSettings& app) {
  MailWindowSettings& s = InstalledMailWindowSettings();
  s.skipTitleOnly = app.SkipTO != 0;
  s.stopAtPage = app.StopAtPage != 0;
  s.initHideTree = app.InitHideTree != 0;
  s.noArticleMessage = app.NoArticleMessage != 0;
  s.beepOnNoMoreArticle = app.BeepOnNoMoreArticle != 0;
  s.waveFileNoMoreArticle = app.WaveFileNoMoreArticle;
  s.confirmBeforeDelete = app.ConfirmBeforeDelete != 0;
  s.fileOpenWarning = app.FileOpenWarning != 0;
  s.clickThroughTip = app.ClickThroughTip != 0;
}

void TurnOffFileOpenWarning() {
  // Cleared before the sink runs, so a sink reading the settings already finds the warning off.
  // Without a sink the change stays in memory.
  InstalledMailWindowSettings().fileOpenWarning = false;
  if (FileOpenWarningSink()) FileOpenWarningSink()();
}

void SetFileOpenWarningSink(std::function<void()> sink) { FileOpenWarningSink() = std::move(sink); }

}  // namespace taruvo
