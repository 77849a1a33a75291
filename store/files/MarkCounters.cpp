// Counting marks in and out of the nine counters.
#include "store/files/MarkCounters.h"

#include "store/files/MAILADDATA.h"

namespace taruvo {
namespace {

// One more or one less. A counter never goes below 0: the new counter may
// be stale after the clear-new time moved (until the next recount), and
// a stale count must not wrap into billions on the control center.
void Step(uint32_t& counter, bool up) {
  if (up) {
    ++counter;
  } else if (counter > 0) {
    --counter;
  }
}

void AddFlags(MarkCounters& c, uint32_t flags, bool up) {
  if (flags & MailFlag::kCheck) Step(c.check, up);
  if (flags & MailFlag::kSearchHit) Step(c.searchHit, up);
  if (flags & MailFlag::kUnread) Step(c.unread, up);
  if (flags & MailFlag::kSpade) Step(c.spade, up);
  if (flags & MailFlag::kHeart) Step(c.heart, up);
  if (flags & MailFlag::kClub) Step(c.club, up);
  if (flags & MailFlag::kDiamond) Step(c.diamond, up);
}

void AddRecord(MarkCounters& c, uint32_t flags, bool isNew, bool up) {
  AddFlags(c, flags, up);
  if (isNew) Step(c.newArticles, up);
  if ((flags & MailFlag::kDeletable) == 0) Step(c.savePlanned, up);
}

}  // namespace

void MarkCounters::CountFlags(uint32_t flags) { AddFlags(*this, flags, true); }
void MarkCounters::UncountFlags(uint32_t flags) { AddFlags(*this, flags, false); }
void MarkCounters::CountRecord(uint32_t flags, bool isNew) { AddRecord(*this, flags, isNew, true); }
void MarkCounters::UncountRecord(uint32_t flags, bool isNew) { AddRecord(*this, flags, isNew, false); }

}  // namespace taruvo
