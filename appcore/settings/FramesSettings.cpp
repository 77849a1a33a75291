// Reading and writing FRAMES.DAT.
#include "appcore/settings/FramesSettings.h"

#include "appcore/settings/SettingsTextFile.h"
#include "foundation/text/NumberText.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Translates between FRAMES.DAT lines and FramesSettings through one table of key names and member
// pointers, which both parsing and formatting walk. Loading applies the lines one after another
// over the values already present, so a missing key keeps its value and a repeated key ends with
// its last line. Saving formats the whole table into one text.
struct FramesKey {
  std::u16string_view name;
  std::int32_t FramesSettings::*field;
};

// The order here is the order of the written lines. Each name includes its '=', which keeps one
// key from matching the start of a longer one.
constexpr FramesKey kFramesKeys[] = {
    {u"LEFT=", &FramesSettings::left},
    {u"TOP=", &FramesSettings::top},
    {u"RIGHT=", &FramesSettings::right},
    {u"BOTTOM=", &FramesSettings::bottom},
    {u"ICONIC=", &FramesSettings::iconic},
    {u"MAXIMIZED=", &FramesSettings::maximized},
    {u"TOOLBAR=", &FramesSettings::toolbar},
    {u"STATUSBAR=", &FramesSettings::statusbar},
    {u"WALKBAR=", &FramesSettings::walkbar},
    {u"TCCINBAR=", &FramesSettings::tccInBar},
    {u"TCCDIALOGBAR=", &FramesSettings::tccDialogBar},
    {u"TCCDIALOGBARWIDTH=", &FramesSettings::tccDialogBarWidth},
};

}  // namespace

void ParseFramesLine(std::u16string_view line, FramesSettings& settings) {
  constexpr std::u16string_view kButtonSize = u"BUTTONSIZE=";
  if (line.starts_with(kButtonSize)) {
    // Handled apart from the table because the field is optional, and being outside the table also
    // keeps it out of the written text.
    settings.buttonSize = WideToIntLenient(line.substr(kButtonSize.size()));
    return;
  }
  // "TCCDIALOGBAR=" is not a prefix of "TCCDIALOGBARWIDTH=" (the '=' differs),
  // so the first key that matches is the only one.
  for (const FramesKey& key : kFramesKeys) {
    if (line.starts_with(key.name)) {
      // For "LEFT=120" the name is five characters long, so "120" is what gets converted.
      settings.*key.field = WideToIntLenient(line.substr(key.name.size()));
      return;
    }
  }
}

std::u16string FormatFramesText(const FramesSettings& settings) {
  std::u16string text;
  for (const FramesKey& key : kFramesKeys) {
    text += key.name;
    text += Utf8ToUtf16(std::to_string(settings.*key.field));
    text += u'\n';
  }
  return text;
}

bool LoadFramesSettings(const std::filesystem::path& dataFolder, FramesSettings& settings) {
  const auto lines = ReadSettingsTextFile(dataFolder, kFramesFileName, "the frame keeps its defaults");
  if (!lines) return false;
  for (const std::u16string& line : *lines) ParseFramesLine(line, settings);
  return true;
}

bool SaveFramesSettings(const std::filesystem::path& dataFolder, const FramesSettings& settings) {
  return WriteSettingsTextFile(dataFolder, kFramesFileName, FormatFramesText(settings));
}

}  // namespace taruvo
