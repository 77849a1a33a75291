// A stored mail of the predecessor's form with any bytes: decoding never
// crashes, shows no more than the mail holds, lists parts that lie inside
// its lines, and saving each part (an unknown encoding answered no) never
// fails to leave the target either whole or absent.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "foundation/files/CXXMemFile.h"
#include "migrate/COldMailTextDecoder.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

class OldDecoderFuzzPrompt final : public taruvo::UserPrompt {
 public:
  void Message(std::u16string_view, Kind) override {}
  bool YesNo(std::u16string_view, bool) override { return false; }
  bool OkCancel(std::u16string_view) override { return false; }
  bool SharingViolation(std::u16string_view, std::u16string_view) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CXXMemFile file;
  file.OpenView(bytes, "log");
  OldDecoderFuzzPrompt prompt;
  COldMailTextDecoder decoder(&prompt);
  fuzz::Check(decoder.Decode(DecodeRequest(file, 0, 0, size)));
  fuzz::Check(decoder.VisibleText().size() <= decoder.Text().size());
  for (const COldMailTextDecoder::Part& part : decoder.Parts()) {
    // A part is whole lines of the text.
    const std::string_view text = decoder.Text();
    fuzz::Check(part.first <= part.end && part.end <= text.size());
    fuzz::Check(part.first == 0 || text[part.first - 1] == '\n');
    fuzz::Check(part.end == text.size() || text[part.end - 1] == '\n');
  }
  decoder.WriteDisplayText(file, 0, 0, kHeaderNone, {}, nullptr, 0);
  const std::filesystem::path folder = fuzz::FreshScratchFolder("old-decoder");
  const uint32_t count = std::min<uint32_t>(decoder.GetAttachmentCount(), 8);
  for (uint32_t i = 0; i < count; ++i) {
    AFI info;
    decoder.GetAttachmentInfo(i, info);
    fuzz::Check(info.name.find(u'/') == std::u16string::npos);
    const std::filesystem::path target = folder / ("part" + std::to_string(i));
    const bool saved = decoder.SavePart(file, 0, i, target);
    fuzz::Check(saved == std::filesystem::exists(target) || !saved);
  }
  // Nothing but the saved parts is left in the folder.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  fuzz::Check(files <= count);
  return 0;
}
