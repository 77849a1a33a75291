// BROWSE.DAT's text as found in a generation file: any text gives six
// column widths and spacings within 0.0-3.0, and once written it reads
// back to the same text; the loader, given the text in its generation file,
// keeps the same bounds, and what it saves loads back alike.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void LoadBrowseFile(std::string_view body) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("browse");
  fuzz::WriteTextGenerationInput(folder / std::filesystem::path(CTBrowserCustomizeData::kFileName), body);
  CTBrowserCustomizeData loaded;
  fuzz::Check(loaded.Load(folder));
  fuzz::Check(loaded.ArrayWidth.size() == 6);
  for (int style = 1; style <= 4; ++style) {
    fuzz::Check(loaded.GetTextSpacing(style) >= 0.0 && loaded.GetTextSpacing(style) <= 3.0);
  }
  if (!loaded.Save(folder)) return;
  CTBrowserCustomizeData reloaded;
  fuzz::Check(reloaded.Load(folder));
  fuzz::Check(reloaded.ToText() == loaded.ToText());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::u16string text = DecodeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  CTBrowserCustomizeData browse;
  browse.ReadText(text);
  browse.AfterLoad();
  fuzz::Check(browse.ArrayWidth.size() == 6);
  for (int style = 1; style <= 4; ++style) {
    fuzz::Check(browse.GetTextSpacing(style) >= 0.0 && browse.GetTextSpacing(style) <= 3.0);
  }
  const std::u16string written = browse.ToText();
  CTBrowserCustomizeData again;
  again.ReadText(written);
  fuzz::Check(again.ToText() == written);
  LoadBrowseFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
