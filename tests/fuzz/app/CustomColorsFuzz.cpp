// COLORS.DAT's lines as found in a generation file: any lines give 16
// colours whose written text reads back to the same colours.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "appcore/customize/CustomColors.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"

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
  return 0;
}
