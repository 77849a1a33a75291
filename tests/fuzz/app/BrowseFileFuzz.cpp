// BROWSE.DAT's text as found in a generation file: any text gives six
// column widths and spacings within 0.0-3.0, and once written it reads
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"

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
  return 0;
}
