// Fragment index files as found on disk ("00000001_INDEX.DAT": PID, MID,
// MyAddress, From, Total, Completed lines, hex forms included) loaded by
// the fragment manager, then a piece of that set offered to it, and the
// index written back and loaded again: nothing may crash or read outside
// what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "codec/fragment/CFragmentManager.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;

const std::filesystem::path& DataFolder() { return fuzz::ScratchFolder(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path fragments = DataFolder() / "Fragments";
  std::filesystem::remove_all(fragments);
  std::filesystem::create_directories(fragments);
  std::ofstream(fragments / "00000001_INDEX.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  CFragmentManager manager(DataFolder());
  manager.Load();
  if (manager.Sets().empty()) return 0;
  const FMID_ITEM& set = *manager.Sets().front();
  const std::string piece = "From: sender@example.jp\r\nContent-Type: message/partial; id=\"" + set.pid +
                            "\"; number=1; total=2\r\n\r\nbody\r\n";
  CXXMemFile file;
  file.Open("TEMP");
  file.Write(piece.data(), static_cast<uint32_t>(piece.size()));
  std::filesystem::path joined;
  std::string identifier;
  (void)manager.AddFragment(file, 0, piece.size(), set.myAddress, joined, identifier);

  (void)manager.CollectCompleted();
  CFragmentManager again(DataFolder());
  again.Load();
  return 0;
}
