// The installed mail-window settings.
#include "ui/MailWindowSettings.h"

#include "app/core/AppSettings.h"

namespace taruvo {
namespace {

// The one settings object behind each function here, built on first use. Later reads and writes
// take no lock.
MailWindowSettings& InstalledMailWindowSettings() {
  static MailWindowSettings settings;
  return settings;
}

}  // namespace

// The reference leads to the live object, so a caller that keeps it sees later changes.
const MailWindowSettings& CurrentMailWindowSettings() { return InstalledMailWindowSettings(); }

void SetMailWindowSettings(MailWindowSettings settings) { InstalledMailWindowSettings() = std::move(settings); }

// Only these fields are overwritten; the others keep what SetMailWindowSettings installed.
void ApplyAppSettingsToMailWindow(const AppSettings& app) {
  MailWindowSettings& s = InstalledMailWindowSettings();
  s.skipTitleOnly = app.SkipTO != 0;
  s.stopAtPage = app.StopAtPage != 0;
  s.initHideTree = app.InitHideTree != 0;
  s.noArticleMessage = app.NoArticleMessage != 0;
  s.beepOnNoMoreArticle = app.BeepOnNoMoreArticle != 0;
  s.waveFileNoMoreArticle = app.WaveFileNoMoreArticle;
  s.confirmBeforeDelete = app.ConfirmBeforeDelete != 0;
}

}  // namespace taruvo
