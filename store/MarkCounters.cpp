// Counting marks in and out of the nine counters.
#include "store/MarkCounters.h"

#include "store/MAILADDATA.h"

namespace taruvo {
namespace {

// Adds delta (+1 or -1, as unsigned) to every counter whose bit is in flags.
void AddFlags(MarkCounters& c, uint32_t flags, uint32_t delta) {
  if (flags & MailFlag::kCheck) c.check += delta;
  if (flags & MailFlag::kSearchHit) c.searchHit += delta;
  if (flags & MailFlag::kUnread) c.unread += delta;
  if (flags & MailFlag::kSpade) c.spade += delta;
  if (flags & MailFlag::kHeart) c.heart += delta;
  if (flags & MailFlag::kClub) c.club += delta;
  if (flags & MailFlag::kDiamond) c.diamond += delta;
}

void AddRecord(MarkCounters& c, uint32_t flags, bool isNew, uint32_t delta) {
  AddFlags(c, flags, delta);
  if (isNew) c.newArticles += delta;
  if ((flags & MailFlag::kDeletable) == 0) c.savePlanned += delta;
}

}  // namespace

void MarkCounters::CountFlags(uint32_t flags) { AddFlags(*this, flags, 1u); }
void MarkCounters::UncountFlags(uint32_t flags) { AddFlags(*this, flags, ~0u); }
void MarkCounters::CountRecord(uint32_t flags, bool isNew) { AddRecord(*this, flags, isNew, 1u); }
void MarkCounters::UncountRecord(uint32_t flags, bool isNew) { AddRecord(*this, flags, isNew, ~0u); }

}  // namespace taruvo
