// A forwarded part's "n_.dat" record from anywhere: read in whatever
// encoding its mark names, then written back; the rewritten record has
// exactly its five lines, whatever the values held, and reads back alike.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "compose/forward/CFwdAttachedFileData.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::filesystem::path upload = fuzz::ScratchFolder() / "UPLOAD";
  const std::filesystem::path folder = upload / "2601010900";
  static const bool made = [&folder] { return std::filesystem::create_directories(folder); }();
  (void)made;
  const std::filesystem::path part = folder / "1$.bin";
  std::ofstream(folder / "1_.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CFwdAttachedFileData record;
  if (!record.Load(part, upload)) return 0;
  assert(record.Save(part, upload));
  std::ifstream in(folder / "1_.dat", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t lines = 0;
  for (char c : written) lines += c == '\n' ? 1 : 0;
  assert(lines == 5);
  CFwdAttachedFileData again;
  assert(again.Load(part, upload));
  assert(again.storedName == record.storedName && again.displayName == record.displayName);
  (void)ForwardAttachmentRecord(part, upload);
  return 0;
}
