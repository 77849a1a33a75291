// The mark code table.
#include "store/files/MarkCodes.h"

#include "store/files/MAILADDATA.h"

namespace taruvo {

MarkCodeAction MarkCodeActionOf(uint32_t code) {
  using Kind = MarkCodeAction::Kind;
  switch (code) {
    case MarkCode::kContent: return {Kind::Refused, MailFlag::kContent, false};
    case MarkCode::kUnread: return {Kind::Toggled, MailFlag::kUnread, false};
    // New has no flag bit of its own, hence the 0.
    case MarkCode::kNew: return {Kind::Refused, 0, false};
    case MarkCode::kSearchHit: return {Kind::Refused, MailFlag::kSearchHit, false};
    // The bit means deletable, so the mark reads the other way round: setting 0x20 takes save
    // planned away, clearing it brings the mark back.
    case MarkCode::kSavePlanned: return {Kind::Toggled, MailFlag::kDeletable, true};
    case MarkCode::kCheck: return {Kind::Toggled, MailFlag::kCheck, false};
    case MarkCode::kSpade: return {Kind::Toggled, MailFlag::kSpade, false};
    case MarkCode::kHeart: return {Kind::Toggled, MailFlag::kHeart, false};
    case MarkCode::kClub: return {Kind::Toggled, MailFlag::kClub, false};
    case MarkCode::kDiamond: return {Kind::Toggled, MailFlag::kDiamond, false};
    // The browse mode codes 100 and 200 end here too, as Unknown with flag 0, since they name no
    // fixed mark.
    default: return {};
  }
}

}  // namespace taruvo
