// The recovery that acts on a journal a crash left beside a room: an import
// journal (the log and cache cut back to the lengths it gives unless its
// records are in the index) or a move journal (the target's appended texts
// cut off, the source's records given up). The input becomes the journal's
// lines, sealed by the harness under its first line so that its CRC holds;
// the first byte chooses the kind. Two real rooms lie in a data folder, and
// another data folder with a room lies beside it. Opening both rooms runs the recovery;
// it may cut a room's files back, but no file ever grows, and nothing
// outside the data folder changes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/outcome/Outcome.h"
#include "store/files/DataFolder.h"
#include "store/files/JournalText.h"
#include "store/files/RoomFiles.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;

std::map<std::string, uintmax_t> FileSizes(const std::filesystem::path& folder) {
  std::map<std::string, uintmax_t> sizes;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) sizes[it->path().string()] = it->file_size(error);
  }
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::filesystem::path base = fuzz::FreshScratchFolder("journal");
  const std::filesystem::path folder = base / "data";
  // A whole data folder beside it, with a room a journal's path could lead to.
  const std::filesystem::path outside = base / "elsewhere";
  std::error_code ignored;
  std::filesystem::create_directories(folder / "LOG", ignored);
  std::filesystem::create_directories(outside / "LOG", ignored);
  if (!SetDataFolder(outside)) return 0;
  fuzz::MakeFuzzRoom(13, 2);
  // Its marker of a move into it names a journal as this folder's would.
  if (FILE* file = std::fopen((outside / "LOG" / "L0000013.MVI").c_str(), "wb")) {
    std::fputs("LOG/L0000001.MVJ", file);
    std::fclose(file);
  }
  if (!SetDataFolder(folder)) return 0;
  fuzz::MakeFuzzRoom(1, 3);
  fuzz::MakeFuzzRoom(13, 2);
  const std::map<std::string, uintmax_t> outsideBefore = FileSizes(outside);
  const bool move = (data[0] & 1) != 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string journal = SealJournalText((move ? "TARUVO-MOVE 1\n" : "TARUVO-IMPORT 1\n") + body);
  const std::filesystem::path journalPath =
      folder / "LOG" / (move ? (data[0] & 2 ? "L0000001_1.MVJ" : "L0000001.MVJ") : "L0000001.IMJ");
  if (FILE* file = std::fopen(journalPath.c_str(), "wb")) {
    std::fwrite(journal.data(), 1, journal.size(), file);
    std::fclose(file);
  }
  const std::map<std::string, uintmax_t> before = FileSizes(base);
  {
    CMailArticleData source;
    (void)source.Load(fuzz::RoomKey(1), StoreText::kIndexFile);
    CMailArticleData target;
    (void)target.Load(fuzz::RoomKey(13), StoreText::kIndexFile);
  }
  const std::map<std::string, uintmax_t> after = FileSizes(base);
  for (const auto& [path, length] : after) {
    const auto old = before.find(path);
    // Files the loads write anew (an index saved again, a rebuilt cache)
    // lie in the data folder; outside it nothing is new.
    if (old == before.end()) {
      fuzz::Check(path.starts_with(folder.string() + "/"));
      continue;
    }
    if (path.ends_with(".DAT") || path.ends_with(".TARUVOUC")) fuzz::Check(length <= old->second);
  }
  fuzz::Check(FileSizes(outside) == outsideBefore);
  std::filesystem::remove_all(base, ignored);
  return 0;
}
