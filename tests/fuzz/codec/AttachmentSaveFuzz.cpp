// Saving what a received mail carries: the input is decoded as a stored
// mail and every attachment (MIME parts, uuencode and BinHex blocks in the
// text) is saved to a scratch folder through SavePart; the input is also
// converted as a text file by ConvertTextStream from a code page and into
// an encoding chosen by its first byte. Nothing may crash, write outside
// the folder, or leave a temporary file behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/textfile/TextFileConversion.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/files/FileErrors.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;


constexpr int kCodePages[] = {932, 65001, 1200, 1201, 20932, 50220, 28591, 1252};

void SaveAttachments(std::string_view mail) {
  const std::filesystem::path saved = fuzz::ScratchFolder() / "saved";
  std::filesystem::remove_all(saved);
  std::filesystem::create_directories(saved);
  const std::filesystem::path stored = fuzz::ScratchFolder() / "mail.dat";
  std::ofstream(stored, std::ios::binary | std::ios::trunc)
      .write(mail.data(), static_cast<std::streamsize>(mail.size()));
  CXXFile file(65536);
  if (!file.Open(stored, CFileMode::modeRead)) std::abort();
  CSuperMailDecoder decoder;
  if (!decoder.Decode(file, 0, 0, mail.size(), false, false, nullptr, 0, false, 0)) return;
  const uint32_t count = decoder.GetAttachmentCount();
  for (uint32_t i = 0; i < count && i < 16; ++i) {
    (void)decoder.SavePart(file, 0, i, saved / ("part" + std::to_string(i)));
  }
  // Only the targets themselves may be there: no temporary file is left.
  for (const auto& entry : std::filesystem::directory_iterator(saved)) {
    if (entry.path().filename().string().rfind("part", 0) != 0) std::abort();
  }
}

void ConvertText(std::string_view bytes, uint8_t choice) {
  CXXMemFile in;
  in.Open("IN");
  in.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CXXMemFile out;
  out.Open("OUT");
  const int codePage = kCodePages[choice % std::size(kCodePages)];
  const auto encoding = static_cast<TextFileEncoding>((choice >> 4) % 4);
  try {
    ConvertTextStream(in, out, codePage, encoding);
  } catch (const CFileException&) {
    std::abort();  // memory files never fail
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  SaveAttachments(input);
  if (size > 0) ConvertText(input.substr(1), data[0]);
  return 0;
}
