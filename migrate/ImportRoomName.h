// Names for rooms made by an import: a predecessor mailbox named after a
// member id gets " ﾒｰﾙﾎﾞｯｸｽ", and a name a room already has gets "-2",
// "-3", ... (room names compare without regard to case).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace taruvo {

class CRoomInfoArray;

struct ImportRoomName {
  std::u16string name;
  // The name was made unique with a number.
  bool numbered = false;
};

// The suffix of a room made from a mailbox named after a member id.
inline constexpr std::u16string_view kMemberMailboxSuffix = u" ﾒｰﾙﾎﾞｯｸｽ";

// name, or name followed by "-" and the first number from 2 up that no
// room of the registry has.
ImportRoomName UniqueRoomName(CRoomInfoArray& registry, std::u16string_view name);

// The room name for the predecessor mailbox mailboxName: the name itself,
// with kMemberMailboxSuffix when it equals one of the candidate member ids
// (case ignored), made unique with UniqueRoomName.
ImportRoomName MakeImportRoomName(CRoomInfoArray& registry, std::u16string_view mailboxName,
                                  std::span<const std::u16string> candidates);

}  // namespace taruvo
