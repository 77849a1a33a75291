// What the end-to-end checks share in reading the data folder: a mail's
// bytes as a stored article holds them, digests that ignore line ends, and
// a walk over every room's index through the store's own loaders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/CXXFile.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo::test {

// The mail with CRLF line ends and without the blank lines at its end: the
// server and the store may differ in those and nothing else.
std::string NormalisedMail(const std::string& bytes);

std::string Sha256Hex(const std::string& bytes);

// The mail of a stored article: its bytes in the room's log (read through
// the store's own file, which unscrambles them) after the program's own
// header lines.
std::string StoredMail(CXXFile& log, const MAILADDATA& record);

// The rooms of ROOMINFO.DAT in the data folder already set, installed as
// the registry while the walk lives.
struct RoomWalk {
  CRoomInfoArray rooms;
  RoomWalk() {
    (void)rooms.Load();
    SetRoomRegistry(&rooms);
  }
  ~RoomWalk() { SetRoomRegistry(nullptr); }
  RoomWalk(const RoomWalk&) = delete;
  RoomWalk& operator=(const RoomWalk&) = delete;

  // Calls visit(room id, store) for every room whose index opens.
  template <typename Visit>
  void Each(Visit visit) {
    for (size_t room = 0; room < rooms.size(); ++room) {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
      auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
      if (store != nullptr) visit(rooms[room].id, *store);
      if (handle) (void)handle->Release();
    }
  }
};

}  // namespace taruvo::test
