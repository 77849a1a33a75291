// The file maintenance's scan of the rooms: each room opened and locked in
// turn (which repairs or rebuilds a damaged index as it loads), its marks
// recounted, its expired articles deleted by its rule and its text log
// compacted, as the shape byte asks. Room 1's index or text log is patched
// by the input (two bytes of offset, then the bytes written there; cut
// after them when asked); room 2 is left sound. Promises: nothing outside
// the data folder changes; after the scan room 2 reads back with every
// article inside its log and its status lines agreeing with its index; an
// article a room had inside its log before keeps its bytes, and only the
// rule's deletion takes one away (not while a window shows the room).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "migrate/RoomScan.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/fuzz/FilePatch.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/store/RoomReadBack.h"

// Named for this harness: the harnesses share unity batches.
namespace room_scan_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

std::vector<fuzz::FuzzArticle> Articles(int count) {
  std::vector<fuzz::FuzzArticle> made;
  for (int n = 1; n <= count; ++n) {
    fuzz::FuzzArticle article;
    MAILADDATA& record = article.record;
    record.date = 1700000000;
    record.timestamp = record.timestamp2 = 1600000000 + n * 86400;
    record.number = static_cast<uint32_t>(n);
    record.flags = (n % 2 ? MailFlag::kContent : 0) | (n % 3 ? MailFlag::kDeletable : MailFlag::kHeart) |
                   (n % 4 ? 0 : MailFlag::kUnread);
    record.kind = MailKind::kMime;
    const std::string internal = "My-Account: me@example.com\r\n\r\n";
    record.internalHeaderLength = static_cast<uint16_t>(internal.size());
    article.bytes = internal + "From: a" + std::to_string(n) + "@example.com\r\nSubject: s" + std::to_string(n) +
                    "\r\n\r\n" + std::string(static_cast<size_t>(n) * 40, static_cast<char>('a' + n)) + "\r\n";
    made.push_back(std::move(article));
  }
  return made;
}

std::map<uint32_t, std::string> ArticlesOf(uint32_t id, fuzz::RoomCheck check) {
  std::map<uint32_t, std::string> articles;
  auto store = fuzz::LoadRoomAgain(id);
  fuzz::Check(fuzz::ReadRoomArticles(*store, articles, check));
  return articles;
}

int Run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::string_view patch(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path base = fuzz::FreshScratchFolder("room-scan");
  const fs::path folder = base / "data";
  const fs::path outside = base / "elsewhere";
  std::error_code ignored;
  fs::create_directories(folder / "LOG", ignored);
  fs::create_directories(outside / "LOG", ignored);
  if (!SetDataFolder(folder)) return 0;
  CRoomInfoArray registry;
  CRoomInfoArray* previous = SetRoomRegistry(&registry);
  std::vector<CRoomInfo*> rooms;
  for (const uint32_t id : {1u, 2u}) {
    CRoomInfo* room = registry.GetRoom(id, true);
    room->name = id == 1 ? u"patched" : u"sound";
    room->ownRule = 1;
    room->rule.titleOnlyDays = 1;
    room->rule.fullDays = (shape & 16) != 0 ? 1 : -1;
    room->rule.includeUnread = (shape & 32) != 0 ? 1 : 0;
    rooms.push_back(room);
    fuzz::MakeFuzzRoomOf(id, Articles(id == 1 ? 6 : 4));
  }
  const fs::path patched = folder / "LOG" / ((shape & 1) != 0 ? "L0000001.DAT" : "L0000001.IDX");
  fuzz::PatchFile(patched, patch, (shape & 2) != 0);
  const auto outsideBefore = fuzz::FolderSnapshot(outside);
  const std::map<uint32_t, std::string> before1 = ArticlesOf(1, fuzz::RoomCheck::kInsideLog);
  const std::map<uint32_t, std::string> before2 = ArticlesOf(2, fuzz::RoomCheck::kStatusLines);

  RoomScanOptions options;
  options.recountMarks = (shape & 4) != 0;
  options.autoDelete = (shape & 8) != 0;
  options.freeSpace = (shape & 64) != 0;
  const bool window = (shape & 128) != 0;
  options.windowOpen = [window](const CRoomInfo& room) { return window && room.id == 2; };
  (void)ScanRoomsForMaintenance(rooms, options, nullptr);

  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  const std::map<uint32_t, std::string> after1 = ArticlesOf(1, fuzz::RoomCheck::kInsideLog);
  const std::map<uint32_t, std::string> after2 = ArticlesOf(2, fuzz::RoomCheck::kStatusLines);
  const bool deletes = options.autoDelete;
  for (const auto& [before, after, mayDelete] :
       {std::tuple(&before1, &after1, deletes), std::tuple(&before2, &after2, deletes && !window)}) {
    for (const auto& [id, bytes] : *before) {
      const auto now = after->find(id);
      if (now == after->end()) {
        fuzz::Check(mayDelete);
        continue;
      }
      // The compaction ends an article that lost its line end with one.
      fuzz::Check(now->second == bytes || (!bytes.ends_with("\r\n") && now->second == bytes + "\r\n"));
    }
    // Nothing appears that was not there.
    for (const auto& [id, bytes] : *after) fuzz::Check(before->contains(id));
  }
  SetRoomRegistry(previous);
  fs::remove_all(base, ignored);
  return 0;
}

}  // namespace room_scan_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return room_scan_fuzz::Run(data, size); }
