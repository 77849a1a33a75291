// COLORS.DAT.
#include "appcore/customize/CustomColors.h"

#include <vector>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"

namespace taruvo {

// Turns the 16 custom colours into text lines and back, and keeps them in COLORS.DAT. The position
// of a line is its slot, so loading and saving must keep the order.
std::u16string CustomColorsToText(const CustomColors& colors) {
  std::u16string text;
  for (ColorRef color : colors) {
    text += ColorToText(color);
    text += u'\n';
  }
  return text;
}

CustomColors CustomColorsFromLines(const std::vector<std::u16string>& lines) {
  CustomColors colors;
  colors.fill(MakeColorRef(255, 255, 255));
  // Three lines set slots 0-2 and leave 3-15 white; lines past the last slot are never looked at.
  for (size_t i = 0; i < lines.size() && i < colors.size(); ++i) colors[i] = TextToColor(lines[i]);
  return colors;
}

CustomColors LoadCustomColors(const std::filesystem::path& dataFolder) {
  const std::filesystem::path base = dataFolder / std::filesystem::path(kCustomColorsFileName);
  std::vector<std::u16string> lines;
  CTripleFile file;
  // A file that exists but cannot be opened is set aside, while a missing one leaves nothing to
  // keep. Either way no lines are collected, and the result is 16 white slots.
  if (file.Open(base, 0, u"", kMaxCustomColorsFileBytes)) {
    std::u16string line;
    // Only the first 16 lines count; a longer file is read no further.
    while (lines.size() < CustomColors().size() && ReadSettingsLine(file, line)) lines.push_back(line);
  } else if (AnyGenerationExists(base)) {
    (void)KeepGenerationsAside(base);
  }
  return CustomColorsFromLines(lines);
}

bool SaveCustomColors(const std::filesystem::path& dataFolder, const CustomColors& colors) {
  CTripleFile file;
  (void)file.Open(dataFolder / std::filesystem::path(kCustomColorsFileName), 0x1001, u"", kMaxCustomColorsFileBytes);
  WriteSettingsString(file, CustomColorsToText(colors));
  return file.Commit();
}

}  // namespace taruvo
