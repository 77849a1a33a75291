// FWDLINES.DAT's text as found in a generation file: any text gives two
// histories whose written text reads back to the same histories.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appcore/customize/ForwardLineHistory.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  std::u16string_view text;
  const std::u16string decoded = DecodeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  text = decoded;
  ForwardLineHistory history;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    history.ReadLine(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const std::u16string written = history.ToText();
  ForwardLineHistory again;
  std::u16string_view rest = written;
  while (!rest.empty()) {
    const size_t end = rest.find(u'\n');
    fuzz::Check(end != std::u16string_view::npos);
    again.ReadLine(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  fuzz::Check(again.ToText() == written);
  fuzz::Check(again.startLines.size() == history.startLines.size());
  return 0;
}
