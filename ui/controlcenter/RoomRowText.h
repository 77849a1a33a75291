// What a mailbox row of the control center shows: the state of each mark
// icon from the room's published counts, and the row text "(n/m) name".
#pragma once

#include <cstdint>
#include <string>

namespace taruvo {

class CRoomInfo;

// The drawing state of a resolved mark code on a mailbox row: 1 lit, 0 not,
// 2 for an empty save-planned count; -1 for a code without a state.
int RoomMarkState(int code, const CRoomInfo& room);
// "(%d/%d) " with the count of the browse mode and the article count,
// followed by the name.
std::u16string RoomRowText(const CRoomInfo& room, int browseMode, const std::u16string& name);
// The article flag a mark code stands for in a kind-7 mask (0 for none).
uint32_t MarkCodeFlag(int code);

}  // namespace taruvo
