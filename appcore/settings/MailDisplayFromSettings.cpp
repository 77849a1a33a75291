// SETTING.DAT's part of the store's reading settings.
#include "appcore/settings/MailDisplayFromSettings.h"

#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Overlays the squelch text and header quoting from the application settings on a set of mail
// display settings. The callers differ in the base they pass: fresh defaults, or the installed
// settings, whose other members then survive.
MailDisplaySettings WithAppSettings(MailDisplaySettings display, const AppSettings& settings) {
  display.squelch = settings.Squelch;
  display.quoteHeaderMode = HeaderDisplayModeOf(settings.IncludeMailHeader);
  // The base may already hold the installed fields; without this, every settings change would
  // append the list again.
  display.quoteHeaderFields.clear();
  for (const std::u16string& field : settings.IncludeMailHeaderField) {
    display.quoteHeaderFields.push_back(Utf16ToUtf8(field));
  }
  return display;
}

}  // namespace

MailDisplaySettings MailDisplayFromSettings(const AppSettings& settings) {
  return WithAppSettings(MailDisplaySettings{}, settings);
}

void InstallMailDisplaySettings(const AppSettings& settings) {
  SetMailDisplaySettings(MailDisplayFromSettings(settings));
}

void ApplyAppSettingsToMailDisplay(const AppSettings& settings) {
  SetMailDisplaySettings(WithAppSettings(CurrentMailDisplaySettings(), settings));
}

}  // namespace taruvo
