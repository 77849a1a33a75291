// The two-generation containers as found on disk: the input becomes the
// body of a text generation and the image of an object generation, framed
// with CRCs computed here so that the fuzzer gets past them, written as
// NAME0/NAME1 (the first byte decides which exist and how the second is
// cut) and loaded through CTripleFile and LoadGuardedObjectFile, whose class
// check must refuse what is not a history list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/containers/CHistoryStringArray.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;


void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lays out the two generations of base from one frame: which exist, and
// generation 1 cut short (damaged) when asked.
void LayOut(const std::filesystem::path& base, const std::string& frame, uint8_t control) {
  for (int generation : {0, 1}) std::filesystem::remove(GenerationPath(base, generation));
  if ((control & 1) != 0) WriteFile(GenerationPath(base, 0), frame);
  if ((control & 2) != 0) {
    const size_t cut = (control & 4) != 0 ? frame.size() / 2 : frame.size();
    WriteFile(GenerationPath(base, 1), std::string_view(frame).substr(0, cut));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  GenerationHeader header{};
  for (size_t i = 0; i < header.size() && i < body.size(); ++i) header[i] = static_cast<uint8_t>(body[i]);

  const std::filesystem::path settings = fuzz::ScratchFolder() / "SETTING.DAT";
  LayOut(settings, BuildTextGeneration(header, body), control);
  {
    CTripleFile file;
    if (file.Open(settings, 0, u"fuzz")) {
      std::u16string line;
      while (ReadSettingsLine(file, line)) {
      }
    }
  }

  const std::filesystem::path objects = fuzz::ScratchFolder() / "HISTORY.DAB";
  LayOut(objects, BuildObjectGeneration(header, body), control >> 3);
  if (std::unique_ptr<CObject> object =
          LoadGuardedObjectFile(objects, &CHistoryStringArray::kRuntimeClass, u"fuzz")) {
    if (!object->IsKindOf(&CHistoryStringArray::kRuntimeClass)) std::abort();
    // What loaded saves and loads again as the same entries.
    const auto& history = static_cast<const CHistoryStringArray&>(*object);
    if (!SaveGuardedObjectFile(objects, history, u"fuzz")) std::abort();
    auto again = LoadGuardedObjectFile<CHistoryStringArray>(objects, u"fuzz");
    if (again == nullptr || again->Entries() != history.Entries()) std::abort();
  }
  return 0;
}
