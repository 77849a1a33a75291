/*
 * Keeps one reading-pane settings object, replaced whole or updated in part from the application
 * settings, and looks up font and spacing by set number.
 */
#include "ui/ReadingPaneSettings.h"

#include "app/core/AppSettings.h"

namespace taruvo {

namespace {

ReadingPaneSettings& Installed() {
  static ReadingPaneSettings settings;
  return settings;
}

// Sets count from 1: set 3 gives index 2, while 0 or 5 falls back to index 0, so the arrays are
// not overrun.
int SetIndex(int set) { return set >= 1 && set <= 4 ? set - 1 : 0; }

}  // namespace

const CFontSpecifier& ReadingPaneSettings::TextFont(int set) const {
  return fontText[static_cast<size_t>(SetIndex(set))];
}

double ReadingPaneSettings::TextSpacing(int set) const {
  return textSpacing[static_cast<size_t>(SetIndex(set))];
}

const ReadingPaneSettings& CurrentReadingPaneSettings() { return Installed(); }

void SetReadingPaneSettings(ReadingPaneSettings settings) { Installed() = std::move(settings); }

void ApplyAppSettingsToReadingPane(const AppSettings& app) {
  ReadingPaneSettings& s = Installed();
  s.clickable = static_cast<uint32_t>(app.Clickable);
  s.clickedEMailAddress = app.ClickedEMailAddress;
  s.urlDecodeAlwaysUI = app.URLDecodeAlwaysUI != 0;
}

}  // namespace taruvo
