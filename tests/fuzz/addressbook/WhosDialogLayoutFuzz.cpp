// WHOSDLG.DAT from anywhere: the Rid'o Zed dialog's placement, column widths,
// sort and memo. Any text reads (as bare text, and from the file as the
// dialog reads it: the input framed as its generation file); the text a
// layout writes reads back to a layout that writes the same text.
#include <cstdint>
#include <string>

#include "addressbook/WhosWhoDialogLayout.h"
#include "platform/text/Cp932.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WhosWhoDialogLayout bare;
  bare.ReadText(Cp932ToUtf16(bytes));
  WhosWhoDialogLayout again;
  again.ReadText(bare.ToText());
  fuzz::Check(again.ToText() == bare.ToText());

  const std::filesystem::path folder = fuzz::FreshScratchFolder("whosdlg");
  fuzz::WriteTextGenerationInput(folder / WhosWhoDialogLayout::kFileName, bytes);
  WhosWhoDialogLayout loaded;
  loaded.Load(folder);
  if (loaded.Save(folder)) {
    WhosWhoDialogLayout reloaded;
    reloaded.Load(folder);
    fuzz::Check(reloaded.ToText() == loaded.ToText());
  }
  return 0;
}
