/*
 * Holds the one set of reading pane settings and hands it out by reference, so that readers see a
 * change at their next use. SetReadingPaneSettings replaces the whole struct, while
 * ApplyAppSettingsToReadingPane overwrites just the link and line-breaking fields in place. The
 * second therefore has to follow the first when the new struct lacks those values.
 */
#include "ui/settings/ReadingPaneSettings.h"

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ShellOpen.h"

namespace taruvo {

namespace {

ReadingPaneSettings& InstalledReadingPaneSettings() {
  static ReadingPaneSettings settings;
  return settings;
}

// Maps set 1..4 to index 0..3, which keeps both array lookups in range: 3 gives 2, while 0, 5 and
// -1 give 0.
int ReadingPaneSetIndex(int set) { return set >= 1 && set <= 4 ? set - 1 : 0; }

}  // namespace

const CFontSpecifier& ReadingPaneSettings::TextFont(int set) const {
  return fontText[static_cast<size_t>(ReadingPaneSetIndex(set))];
}

QString TextFontMenuText(const ReadingPaneSettings& settings, int set) {
  const CFontSpecifier& font = settings.TextFont(set);
  // The size is kept in tenths of a point and the division drops the fraction: 90 shows 9, 105
  // shows 10.
  return QStringLiteral("&%1. %2 %3pt")
      .arg(set)
      .arg(QString::fromStdU16String(font.Face()))
      .arg(font.Size() / 10);
}

double ReadingPaneSettings::TextSpacing(int set) const {
  return textSpacing[static_cast<size_t>(ReadingPaneSetIndex(set))];
}

const ReadingPaneSettings& CurrentReadingPaneSettings() { return InstalledReadingPaneSettings(); }

void SetReadingPaneSettings(ReadingPaneSettings settings) { InstalledReadingPaneSettings() = std::move(settings); }

void ApplyAppSettingsToReadingPane(const AppSettings& app) {
  ReadingPaneSettings& s = InstalledReadingPaneSettings();
  s.clickable = static_cast<uint32_t>(app.Clickable);
  s.clickedEMailAddress = app.ClickedEMailAddress;
  s.urlDecodeAlwaysUI = app.URLDecodeAlwaysUI != 0;
  s.showOpenErrors = app.ShowShellExecuteError != 0;
  // The shell opener keeps its own setting, so the flag has to be handed on here;
  // SetReadingPaneSettings does not do that.
  SetShellOpenSettings(ShellOpenSettings{s.showOpenErrors});
  // New maps are filled and then swapped in, so a holder of the old pointers keeps an unchanged
  // map.
  auto noBegin = std::make_shared<CUnicodeMapDynamic>();
  noBegin->Set(app.MesEditBadForBegin, true);
  auto noEnd = std::make_shared<CUnicodeMapDynamic>();
  noEnd->Set(app.MesEditBadForEnd, true);
  s.noBegin = std::move(noBegin);
  s.noEnd = std::move(noEnd);
}

}  // namespace taruvo
