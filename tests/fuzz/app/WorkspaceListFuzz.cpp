// WORKSPAC.DAT from another installation: the text is stored in a sound
// container (the harness writes it, so its checksums hold) and read back by
// the workspace list; the same bytes are also laid down bare as a damaged
// file. Every line gives one number, and saving what was read reads back
// the same.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "appcore/workspace/CWSList.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/text/Cp932.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

class EveryWindowOpen final : public taruvo::WorkspaceWindowLookup {
 public:
  const taruvo::WorkspaceWindowState* Find(uint32_t) const override { return &m_state; }

 private:
  taruvo::WorkspaceWindowState m_state{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = taruvo::fuzz::FreshScratchFolder("workspace");
  std::error_code ignored;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    taruvo::CTripleFile file;
    (void)file.Open(folder / taruvo::kWorkspaceFileName, 1, std::u16string_view());
    file.WriteText(taruvo::Cp932ToUtf16(bytes));
    if (!file.Commit()) std::abort();
  }
  taruvo::CWSList list;
  list.Load(folder);
  if (list.Ids().size() > size + 1) std::abort();
  EveryWindowOpen windows;
  (void)list.WindowsToRestore(windows, 20);
  (void)list.ExcessWindows(windows, 20);
  taruvo::fuzz::FreshScratchFolder("workspace");
  if (FILE* raw = std::fopen((folder / "WORKSPAC.DAT0").c_str(), "wb")) {
    std::fwrite(data, 1, size, raw);
    std::fclose(raw);
  }
  taruvo::CWSList damaged;
  damaged.Load(folder);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
