// Another installation's data folder imported here, with one of its files
// from anywhere: the listing of its mailboxes (ROOMINFO.DAT, SELECTOR.DAT),
// the copy of each into a new room (its text log, and its index once it is
// known to fit the log) and the new rooms' cache check that follows. The
// first byte chooses the file: the room registry's or the mailbox tree's
// text (the rest of the input, framed as the program writes it), or a room's
// index or text log patched (two bytes of offset, then the bytes written
// there; cut after them when asked); and whether the index comes along.
// Nothing in the other folder changes, no half-made copy is left, and
// every article of every new room lies inside its text log.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/CTripleFile.h"
#include "migrate/CTaruvoLogImporter.h"
#include "migrate/OldMailBoxImport.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "tests/fuzz/FilePatch.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/migrate/QuietImportHost.h"

namespace {

using namespace taruvo;
namespace fs = std::filesystem;

class QuietCacheProgress final : public CacheRebuildProgress {
 public:
  void SetPhase(Phase) override {}
  void SetRoomName(std::optional<std::u16string_view>) override {}
};

// The other installation as its program left it: rooms 3 and 5 in its
// mailbox tree, room 9 known but not in the tree. Made once.
const fs::path& OtherFolderTemplate() {
  static const fs::path folder = [] {
    const fs::path made = fuzz::FreshScratchFolder("taruvo-log-template");
    fs::create_directories(made / "LOG");
    if (!SetDataFolder(made)) std::abort();
    CRoomInfoArray rooms;
    CRoomInfoArray* previous = SetRoomRegistry(&rooms);
    const struct {
      uint32_t id;
      const char16_t* name;
      int articles;
    } kRooms[] = {{3, u"Inbox", 3}, {5, u"仕事", 2}, {9, u"Unlisted", 1}};
    for (const auto& room : kRooms) {
      rooms.GetRoom(room.id, true)->name = room.name;
      fuzz::MakeFuzzRoom(room.id, room.articles);
    }
    if (!rooms.Save()) std::abort();
    CTripleFile selector;
    (void)selector.Open(made / "SELECTOR.DAT", 3, std::u16string_view());
    selector.WriteText(u";メールボックス設定\n1フォルダ\t1\n25\n0\n23\n0\n");
    if (!selector.Commit()) std::abort();
    SetRoomRegistry(previous);
    return made;
  }();
  return folder;
}

void ReplaceTextFile(const fs::path& base, std::string_view body) {
  std::error_code ignored;
  fs::remove(GenerationPath(base, 0), ignored);
  fs::remove(GenerationPath(base, 1), ignored);
  fuzz::WriteTextGenerationInput(base, body);
}

// Every article of the room lies inside its text log.
bool ArticlesInsideText(uint32_t id) {
  CMailArticleData store;
  (void)store.Load(fuzz::RoomKey(id), StoreText::kIndexFile);
  std::error_code error;
  const uintmax_t textSize = fs::file_size(store.GetTextFilePath(), error);
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    const MAILADDATA& record = *store.GetRecord(i);
    if (error || record.textOffset + record.length > textSize) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path& made = OtherFolderTemplate();
  const fs::path base = fuzz::FreshScratchFolder("taruvo-log");
  const fs::path other = base / "other";
  const fs::path folder = base / "data";
  std::error_code ignored;
  fs::copy(made, other, fs::copy_options::recursive, ignored);
  fs::create_directories(folder / "LOG", ignored);
  switch (mode % 4) {
    case 0:
      ReplaceTextFile(other / kRoomInfoFileName, rest);
      break;
    case 1:
      ReplaceTextFile(other / "SELECTOR.DAT", rest);
      break;
    case 2:
      fuzz::PatchFile(other / "LOG" / "L0000003.IDX", rest, (mode & 8) != 0);
      break;
    default:
      fuzz::PatchFile(other / "LOG" / "L0000003.DAT", rest, (mode & 8) != 0);
      break;
  }
  const auto otherBefore = fuzz::FolderSnapshot(other);

  if (!SetDataFolder(folder)) return 0;
  CRoomInfoArray registry;
  CRoomInfoArray* previous = SetRoomRegistry(&registry);
  fuzz::QuietImportHost host;
  std::vector<uint32_t> newRooms;
  {
    CTaruvoLogImporter importer(registry, host, nullptr);
    importer.pairMode = (mode & 4) == 0;
    if (importer.OpenSource(other)) {
      std::vector<size_t> all(importer.Items().size());
      for (size_t i = 0; i < all.size(); ++i) all[i] = i;
      importer.Choose(all);
      const TaruvoLogImportResult result = importer.ImportChosen();
      QuietCacheProgress progress;
      (void)RebuildImportedCaches(result.rooms, progress);
      for (const CRoomInfo* room : result.rooms) newRooms.push_back(room->id);
    }
  }
  fuzz::Check(fuzz::FolderSnapshot(other) == otherBefore);
  for (const auto& entry : fs::directory_iterator(folder / "LOG", ignored)) {
    fuzz::Check(entry.path().filename().string().find('$') == std::string::npos);
  }
  for (const uint32_t id : newRooms) fuzz::Check(ArticlesInsideText(id));
  SetRoomRegistry(previous);
  fs::remove_all(base, ignored);
  return 0;
}
