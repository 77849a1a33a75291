// FWDLINES.DAT's text as found in a generation file: any text gives two
// histories whose written text reads back to the same histories; the
// loader, given the text in its generation file, keeps no line break in an
// entry, and what it saves loads back alike.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "appcore/customize/ForwardLineHistory.h"
#include "foundation/text/TextConversion.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void LoadForwardLines(std::string_view body) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("fwdlines");
  fuzz::WriteTextGenerationInput(folder / std::filesystem::path(ForwardLineHistory::kFileName), body);
  ForwardLineHistory loaded;
  fuzz::Check(loaded.Load(folder));
  for (const auto* lines : {&loaded.startLines, &loaded.endLines}) {
    for (const std::u16string& line : *lines) fuzz::Check(line.find_first_of(u"\r\n") == std::u16string::npos);
  }
  if (!loaded.Save(folder)) return;
  ForwardLineHistory reloaded;
  fuzz::Check(reloaded.Load(folder));
  fuzz::Check(reloaded.startLines == loaded.startLines && reloaded.endLines == loaded.endLines);
}

}  // namespace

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
  LoadForwardLines(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
