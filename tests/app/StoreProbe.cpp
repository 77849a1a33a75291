// Reads a data folder the whole-program tests leave behind.
//   hits DATA: prints how many articles of all rooms carry the search-hit
//     mark.
//   titles DATA ROOM: prints the title text of each article of room ROOM
//     (its id), one line each in record order, line breaks as " | ".
//   rowtitles DATA ROOM: prints the title column of each article's title
//     row in room ROOM, one line each in record order.
//   tree DATA: prints the mailbox tree as SELECTOR.DAT holds it (its lines
//     without the comment).
//   rooms DATA: prints each room of ROOMINFO.DAT as its id, a blank and its name.
//   drop DATA ROOM WORD: deletes every article of room ROOM whose title
//     holds WORD as the program does (out of the index, its text left in
//     the log); prints how many are left.
//   cachefaults DATA ROOM: prints how many of the room's MIME articles have
//     no sound Unicode-cache record.
//   pending DATA: prints SETTING.DAT's UCacheInitializePending.
//   setcounts DATA ROOM N: writes N as every count of room ROOM in
//     ROOMINFO.DAT (whatever its record count); counts DATA ROOM prints
//     the ten counts ROOMINFO.DAT holds for it.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "appcore/mailboxtree/CSelectorData.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/files/CXXFile.h"
#include "platform/services/TextMeasurer.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/TitleColumns.h"
#include "store/room/TitleRows.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/room/RoomStoreOpen.h"

using namespace taruvo;

namespace {

int CountHits(const std::filesystem::path& data) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  SetRoomRegistry(&rooms);
  size_t hits = 0;
  for (size_t room = 0; room < rooms.size(); ++room) {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    for (size_t i = 0; store != nullptr && i < store->GetRecordCount(); ++i) {
      if ((store->GetRecord(i)->flags & MailFlag::kSearchHit) != 0) ++hits;
    }
    if (handle) (void)handle->Release();
  }
  SetRoomRegistry(nullptr);
  std::printf("%zu\n", hits);
  return 0;
}

// Prints one line for each article of room roomId, in record order, made
// by line; line breaks in it become " | ".
int PrintArticleLines(const std::filesystem::path& data, uint32_t roomId,
                      const std::function<std::u16string(CMailArticleData&, MAILADDATA&, CXXFile&)>& lineOf) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  SetRoomRegistry(&rooms);
  int status = 3;
  for (size_t room = 0; room < rooms.size(); ++room) {
    if (rooms[room].id != roomId) continue;
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    CXXFile log(CTArticleData::kTextBlockSize);
    if (store != nullptr && store->OpenTextForRead(log)) {
      status = 0;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        std::string line = Utf16ToUtf8(lineOf(*store, *store->GetRecord(i), log));
        for (size_t at = line.find_first_of("\r\n"); at != std::string::npos; at = line.find_first_of("\r\n")) {
          line.replace(at, line[at] == '\r' && at + 1 < line.size() && line[at + 1] == '\n' ? 2 : 1, " | ");
        }
        std::printf("%s\n", line.c_str());
      }
      log.Close();
    }
    if (handle) (void)handle->Release();
  }
  SetRoomRegistry(nullptr);
  return status;
}

int PrintTitles(const std::filesystem::path& data, uint32_t roomId) {
  return PrintArticleLines(data, roomId, [](CMailArticleData& store, MAILADDATA& record, CXXFile& log) {
    return store.GetTitleText(record, &log);
  });
}

// The title column of each article's title row, as the mail window's title
// list has it (its tabs and markers left out).
int PrintRowTitles(const std::filesystem::path& data, uint32_t roomId) {
  return PrintArticleLines(data, roomId, [](CMailArticleData& store, MAILADDATA& record, CXXFile&) {
    std::u16string row;
    GetTitleLine(store, row, CTArticleData::kTitleRowOptions, record, TitleColumns{{TitleColumn::kTitle}, {}},
                 ReferenceTextMeasurer());
    const size_t tab = row.find(u'\t');
    if (tab == std::u16string::npos) return std::u16string();
    row.erase(0, tab + 1);
    if (!row.empty() && row.back() == u'\t') row.pop_back();
    return row;
  });
}

int PrintTree(const std::filesystem::path& data) {
  if (!SetDataFolder(data)) return 2;
  CSelectorData tree;
  std::vector<std::u16string> problems;
  if (!tree.ReadFile(data / kSelectorFileName, problems)) return 1;
  std::fputs(Utf16ToUtf8(tree.FormatText()).c_str(), stdout);
  return 0;
}

int PrintRooms(const std::filesystem::path& data) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  for (size_t i = 0; i < rooms.size(); ++i) std::printf("%u %s\n", rooms[i].id, Utf16ToUtf8(rooms[i].name).c_str());
  return 0;
}

// Runs work on the store of room roomId under its exclusive lock; 3 when the
// room is not there or cannot be opened.
int WithProbedRoom(const std::filesystem::path& data, uint32_t roomId,
                   const std::function<int(CMailArticleData&)>& work) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  SetRoomRegistry(&rooms);
  int status = 3;
  for (size_t room = 0; room < rooms.size(); ++room) {
    if (rooms[room].id != roomId) continue;
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    if (store != nullptr && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      status = work(*store);
      handle->Unlock(0);
    }
    if (handle) (void)handle->Release();
  }
  if (status == 0) (void)rooms.Save();
  SetRoomRegistry(nullptr);
  return status;
}

int DropArticles(const std::filesystem::path& data, uint32_t roomId, const std::string& word) {
  return WithProbedRoom(data, roomId, [&word](CMailArticleData& store) {
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(log)) return 4;
    for (MAILADDATA& record : store.Index().records) {
      if (Utf16ToUtf8(store.GetTitleText(record, &log)).find(word) != std::string::npos) {
        record.flags |= MailFlag::kToBeRemoved;
      }
    }
    log.Close();
    store.RemoveDeletedRecords(true, nullptr, false, false);
    store.SetChanged();
    std::printf("%zu\n", store.GetRecordCount());
    return 0;
  });
}

int CountCacheFaults(const std::filesystem::path& data, uint32_t roomId) {
  return WithProbedRoom(data, roomId, [](CMailArticleData& store) {
    UnicodeCacheProgress progress;
    (void)UnicodeCacheMaintenance(store).CheckUnicodeCache(true, progress);
    std::printf("%u\n", static_cast<unsigned>(progress.withoutCache + progress.broken));
    return 0;
  });
}

int PrintPending(const std::filesystem::path& data) {
  auto settings = std::make_unique<AppSettings>();
  (void)LoadSettings(*settings, data);
  std::printf("%d\n", settings->UCacheInitializePending);
  return 0;
}

// Writes or prints the counts of a room as ROOMINFO.DAT holds them.
int RoomCounts(const std::filesystem::path& data, uint32_t roomId, const std::optional<uint32_t>& written) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  CRoomInfo* room = rooms.GetRoom(roomId, false);
  if (room == nullptr) return 3;
  if (written) {
    room->counts.fill(*written);
    return rooms.Save() ? 0 : 4;
  }
  for (size_t i = 0; i < room->counts.size(); ++i) std::printf(i == 0 ? "%u" : " %u", room->counts[i]);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hits" && argc == 3) return CountHits(argv[2]);
  if (mode == "titles" && argc == 4) return PrintTitles(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  if (mode == "rowtitles" && argc == 4) return PrintRowTitles(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  if (mode == "tree" && argc == 3) return PrintTree(argv[2]);
  if (mode == "rooms" && argc == 3) return PrintRooms(argv[2]);
  if (mode == "drop" && argc == 5) return DropArticles(argv[2], static_cast<uint32_t>(std::stoul(argv[3])), argv[4]);
  if (mode == "cachefaults" && argc == 4) return CountCacheFaults(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  if (mode == "pending" && argc == 3) return PrintPending(argv[2]);
  if (mode == "setcounts" && argc == 5) {
    return RoomCounts(argv[2], static_cast<uint32_t>(std::stoul(argv[3])), static_cast<uint32_t>(std::stoul(argv[4])));
  }
  if (mode == "counts" && argc == 4) return RoomCounts(argv[2], static_cast<uint32_t>(std::stoul(argv[3])), std::nullopt);
  std::fprintf(stderr, "usage: %s hits|tree|rooms DATA | titles|rowtitles DATA ROOM\n", argv[0]);
  return 64;
}
