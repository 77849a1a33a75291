// One room (mailbox) of the registry: its id, name, switches, the mark
// counts its store published last, its own auto-delete rule and the saved
// placement of its mail window, with its section of ROOMINFO.DAT.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/registry/AutoDeleteRule.h"

namespace taruvo {

class CRoomInfoArray;
class CTripleFile;

// What the receiving room is called while it bears its file's name.
inline constexpr std::u16string_view kReceivingRoomName = u"受信メールボックス";

// The ten published counts, in their order on the "ct=" line.
enum class RoomCount : size_t { Records, New, Unread, SearchHits, SavePlanned, Check, Spade, Heart, Club, Diamond };
inline constexpr size_t kRoomCountSlots = 10;

class CRoomInfo {
 public:
  uint32_t id = 0;
  std::u16string name;
  uint32_t temporary = 0;  // "Temp=": taken as the receiving room, kept out of the mailbox tree
  uint32_t threading = 1;  // "Tree=": the store keeps thread links; always 0 for a temporary room
  std::array<uint32_t, kRoomCountSlots> counts{};
  uint32_t searchValid = 0;    // "srch=": the search-hit count is current
  uint32_t filesExisted = 0;   // "log=": the id's files existed when the record was made
  uint32_t textFontStyle = 1;  // "fstext=": 1 to 4 as the mail window sets it, any value as read
  uint32_t ownRule = 0;
  AutoDeleteRule rule;
  // "WS=": the mail window's saved placement, kept as its text until the
  // mail window reads it.
  std::optional<std::u16string> windowState;

  // The name the person knows the mailbox by, for every text that names it:
  // its name in the mailbox tree; the receiving room, which is in no tree
  // and named after its file until it is given a name, is
  // kReceivingRoomName.
  std::u16string ShownName() const;
  // "L0000012".
  std::string GetFileName() const;
  // "LOG/L0000012", relative to the data folder.
  std::filesystem::path GetLogBase() const;
  // "LOG/L0000012.IDX": the key path of the room's store.
  std::filesystem::path GetIndexPath() const;
  // The own rule when the own-rule flag is set, else the registry's common rule.
  const AutoDeleteRule& GetAutoDelete() const;
  // 100 unread, 200 new, 300 search hits (0 unless current), 500 save
  // planned, 600 check, 700 spade, 800 heart, 900 club, 1000 diamond; any
  // other code 0.
  uint32_t GetMarkCount(uint32_t markCode) const;
  uint32_t Count(RoomCount which) const { return counts[static_cast<size_t>(which)]; }

  // Appends the room's section (without its "[ROOM]" line).
  void WriteSection(CTripleFile& file) const;
  // Reads the section's lines from lines[next] up to the next line that
  // begins with "[" (left at next). Counts are read as "%d" values.
  void ReadSection(std::span<const std::u16string> lines, size_t& next);

 private:
  friend class CRoomInfoArray;
  const CRoomInfoArray* m_registry = nullptr;
};

}  // namespace taruvo
