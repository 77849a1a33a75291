// INSERVER.JNL left by a crash: the input's pieces (split at "@@\n") become
// records whose lengths and CRCs the harness computes, so the item texts
// are reached, followed by a torn tail of raw bytes; the lists load with the
// journal replayed over an empty INSERVER.DAT, and save and load again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/digests/Crc32.h"
#include "tests/fuzz/ScratchFolder.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace {

std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = taruvo::fuzz::FreshScratchFolder("inserver");
  std::error_code ignored;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string journal;
  for (size_t cut = rest.find("@@\n"); cut != std::string_view::npos; cut = rest.find("@@\n")) {
    const std::string_view text = rest.substr(0, cut);
    journal += "Add " + Hex8(static_cast<uint32_t>(text.size())) + " " +
               Hex8(taruvo::Crc32(text.data(), text.size())) + "\n";
    journal.append(text);
    rest.remove_prefix(cut + 3);
  }
  journal.append(rest);  // a torn tail
  if (FILE* file = std::fopen((folder / "INSERVER.JNL").c_str(), "wb")) {
    std::fwrite(journal.data(), 1, journal.size(), file);
    std::fclose(file);
  }
  {
    taruvo::CReceiveMailLists lists(folder);
    (void)lists.Load();
    (void)lists.Save();
  }
  {
    taruvo::CReceiveMailLists again(folder);
    (void)again.Load();
  }
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
