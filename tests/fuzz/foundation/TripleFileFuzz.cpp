// Feeds arbitrary bytes to the readers of generation files: the text frame
// with the settings lines it holds, and the guarded object frame with the
// archive image of a history list in it. Mutated inputs rarely keep a CRC
// intact, so the input is also read bare as a body and as an image.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/containers/CHistoryStringArray.h"
#include "foundation/files/BomText.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/settings/GenerationFrames.h"
#include "platform/archive/CArchive.h"

namespace {

using namespace taruvo;

void ReadLines(std::string_view body) {
  CXXMemFile file;
  file.Open("TEMP");
  file.Write(body.data(), static_cast<uint32_t>(body.size()));
  file.SeekToBegin();
  BomTextReader reader(file);
  std::u16string line;
  while (reader.ReadLine(line)) {
  }
}

void ReadHistory(std::string_view image) {
  try {
    CArchive ar = CArchive::ForLoading(image);
    CHistoryStringArray history;
    history.Serialize(ar);
  } catch (const CArchiveException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  GenerationHeader header{};
  if (std::optional<std::string> body = ParseTextGeneration(file, &header)) ReadLines(*body);
  if (std::optional<std::string> image = ParseObjectGeneration(file, &header)) ReadHistory(*image);
  ReadLines(file);
  ReadHistory(file);
  return 0;
}
