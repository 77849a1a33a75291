// Feeds arbitrary bytes to the readers of generation files: the text frame
// and the guarded object frame, then what each holds (the settings text and
// the archive image of a history list).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/CHistoryStringArray.h"
#include "foundation/GenerationFrames.h"
#include "platform/CArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  GenerationHeader header{};
  (void)ParseTextGeneration(file, &header);
  // The frame's CRC keeps mutated images out, so the image is also tried bare.
  std::optional<std::string> image = ParseObjectGeneration(file, &header);
  for (std::string_view bytes : {image ? std::string_view(*image) : std::string_view(), file}) {
    try {
      CArchive ar = CArchive::ForLoading(bytes);
      CHistoryStringArray history;
      history.Serialize(ar);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}
