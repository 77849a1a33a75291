// Mailbox rows of the control center.
#include "ui/controlcenter/RoomRowText.h"

#include <string>

#include "store/registry/CRoomInfo.h"
#include "ui/marks/ArticleMarkCodes.h"

namespace taruvo {
namespace {

// Turns a mailbox's published counts into what its row displays, the state of each mark icon and
// the bracketed numbers before the name. The two switches use the same mark codes as keys: one
// answers with a drawing state taken from the room, the other with an article flag that needs no
// room. A new mark code therefore needs a case in both, or it falls through to -1 and 0.
int LitWhen(uint32_t count) { return count != 0 ? 1 : 0; }

// A published count as the signed "%d" value it was written as: a damaged
// ROOMINFO.DAT may hold a negative one, which shows as written.
int32_t Signed(uint32_t count) { return static_cast<int32_t>(count); }

// Widens each byte to one UTF-16 unit, which is right for ASCII only; the text passed in is
// digits, signs, brackets and blanks.
std::u16string AsciiToWide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

int RoomMarkState(int code, const CRoomInfo& room) {
  switch (code) {
    case kMarkContent: return LitWhen(room.Count(RoomCount::Records));
    case kMarkUnread: return LitWhen(room.Count(RoomCount::Unread));
    case kMarkNew: return LitWhen(room.Count(RoomCount::New));
    // The stored hit count is ignored unless the room's search is valid.
    case kMarkSearchHit: return LitWhen(room.searchValid ? room.Count(RoomCount::SearchHits) : 0);
    // The one mark compared as signed: a stored 0xFFFFFFFF is -1 here and gives 2, while it would
    // light the other marks.
    case kMarkSavePlanned: return Signed(room.Count(RoomCount::SavePlanned)) > 0 ? 1 : 2;
    case kMarkCheck: return LitWhen(room.Count(RoomCount::Check));
    case kMarkSpade: return LitWhen(room.Count(RoomCount::Spade));
    case kMarkHeart: return LitWhen(room.Count(RoomCount::Heart));
    case kMarkClub: return LitWhen(room.Count(RoomCount::Club));
    case kMarkDiamond: return LitWhen(room.Count(RoomCount::Diamond));
    default: return -1;
  }
}

std::u16string RoomRowText(const CRoomInfo& room, int browseMode, const std::u16string& name) {
  // A mark count of 3 among 120 records and the name "Work" give "(3/120) Work".
  const std::string counts = "(" + std::to_string(Signed(room.GetMarkCount(static_cast<uint32_t>(browseMode)))) +
                             "/" + std::to_string(Signed(room.Count(RoomCount::Records))) + ") ";
  return AsciiToWide(counts) + name;
}

uint32_t MarkCodeFlag(int code) {
  switch (code) {
    case kMarkContent: return 0x1;
    case kMarkUnread: return 0x40;
    case kMarkNew: return 0x100000;
    case kMarkSearchHit: return 0x10;
    case kMarkSavePlanned: return 0x200000;
    case kMarkCheck: return 0x4;
    case kMarkSpade: return 0x100;
    case kMarkHeart: return 0x200;
    case kMarkClub: return 0x400;
    case kMarkDiamond: return 0x800;
    default: return 0;
  }
}

}  // namespace taruvo
