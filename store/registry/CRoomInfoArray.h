// The room registry: every room by id, the common auto-delete rule, and
// ROOMINFO.DAT in the data folder where they are kept. Used on the
// user-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfo.h"

namespace taruvo {

class CTripleFile;
class MailboxTree;

struct RoomInfoLoad;  // store/registry/RoomInfoLoad.h

class CRoomInfoArray {
 public:
  AutoDeleteRule commonRule;

  CRoomInfoArray() = default;
  CRoomInfoArray(const CRoomInfoArray&) = delete;
  CRoomInfoArray& operator=(const CRoomInfoArray&) = delete;

  // Reads <data folder>/ROOMINFO.DAT (the newest sound generation). When no
  // generation reads, the registry stays as it was. Damage in the text (a
  // room id of 0 or above 9,999,999, a room without an id, a duplicate id,
  // impossible counts) is told to the user in one message, and the
  // generations are copied aside before anything can overwrite them; so are
  // generations that exist but none of which reads.
  RoomInfoLoad Load();
  // Writes both generations; false when one could not be written.
  [[nodiscard]] bool Save() const;

  // The text of the file: "[COMMON DATA]", "ADEL=", then each room.
  void Write(CTripleFile& file) const;
  // Reads the text, replacing the rooms; damage goes to problems.
  void Read(CTripleFile& file, std::vector<std::u16string>& problems);
  // The same from the lines of the text, without their line ends.
  void ReadLines(std::span<const std::u16string> lines, std::vector<std::u16string>& problems);

  // The room with that id, or none. With create, a missing room is made
  // (named "L0000012") and an id of 0 chooses the lowest free id whose files
  // do not exist yet. Never a room for an id above 9,999,999.
  CRoomInfo* GetRoom(uint32_t id, bool create);
  // The first room whose name equals name without regard to case; with
  // create, a new room of that name when none does.
  CRoomInfo* FindByName(std::u16string_view name, bool create);
  // The first temporary room (its threading switch forced to 0); with
  // create, a new temporary room when there is none.
  CRoomInfo* GetTempRoom(bool create);
  // The temporary room, made when there is none; a room made here is in
  // ROOMINFO.DAT before anything can give it files, so a crash while mail
  // goes into it never leaves a room the next start does not know (and
  // replaces with yet another one). None, with the record taken back, when
  // the file cannot be written.
  CRoomInfo* GetTempRoomRegistered();
  // Deletes the room's record (not its files).
  void RemoveRoom(uint32_t id);
  // Sorts by id and keeps the first of rooms sharing an id.
  void SortAndDedupe(std::vector<std::u16string>* problems = nullptr);

  // ---- the rooms in mailbox-tree order (RoomTreeOrder.cpp)
  // Asks the tree to add every room that is not temporary (the tree adds
  // only rooms it lacks).
  void AddRoomsToSelector(MailboxTree& tree);
  // The room of every mailbox node in tree order. A node whose room is
  // missing gets it back under its file name; a node without a valid room
  // id is passed over.
  void ListRoomsInTreeOrder(const MailboxTree& tree, std::vector<CRoomInfo*>& rooms);
  // The same walk, calling visit with each room.
  void ForEachRoomInTree(const MailboxTree& tree, const std::function<void(CRoomInfo& room)>& visit);

  size_t size() const { return m_rooms.size(); }
  const CRoomInfo& operator[](size_t i) const { return *m_rooms[i]; }
  CRoomInfo& operator[](size_t i) { return *m_rooms[i]; }

 private:
  CRoomInfo* Insert(std::unique_ptr<CRoomInfo> room);
  uint32_t ChooseNewId() const;
  std::vector<std::unique_ptr<CRoomInfo>>::iterator LowerBound(uint32_t id);

  std::vector<std::unique_ptr<CRoomInfo>> m_rooms;  // ascending ids
};

// "ROOMINFO.DAT".
inline constexpr const char* kRoomInfoFileName = "ROOMINFO.DAT";
// The format version written into byte 0 of the file header.
inline constexpr uint8_t kRoomInfoFormatVersion = 2;

}  // namespace taruvo
