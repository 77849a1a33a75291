// COLORS.DAT's lines as found in a generation file: any lines give 16
// colours whose written text reads back to the same colours; the loader,
// given the text in its generation file, gives colours that save and load
// back alike.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "appcore/customize/CustomColors.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void LoadCustomColorsFile(std::string_view body) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("colors");
  fuzz::WriteTextGenerationInput(folder / std::filesystem::path(kCustomColorsFileName), body);
  const CustomColors loaded = LoadCustomColors(folder);
  if (!SaveCustomColors(folder, loaded)) return;
  fuzz::Check(LoadCustomColors(folder) == loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::u16string decoded = DecodeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string_view text = decoded;
  std::vector<std::u16string> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const CustomColors colors = CustomColorsFromLines(lines);
  const std::u16string written = CustomColorsToText(colors);
  std::vector<std::u16string> again;
  std::u16string_view rest = written;
  while (!rest.empty()) {
    const size_t end = rest.find(u'\n');
    again.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  fuzz::Check(again.size() == 16);
  fuzz::Check(CustomColorsFromLines(again) == colors);
  LoadCustomColorsFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
