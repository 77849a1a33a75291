// The small rules the to-do page's painting, menu and commands share: which
// items an access holds, which were sent and put back, which may be sent again, which accounts the
// access choice takes, and telling of the items left alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "compose/todo/ToDoItem.h"
#include "platform/services/UserPrompt.h"
#include "transfer/access/AccessChoice.h"

namespace taruvo {

inline constexpr char16_t kToDoItemsHeldMessage[] =
    u"アクセス中の予約は変更できないため、そのままにしました。";

// Before the title of a given-up reservation, which no access takes until
// the user sends it again.
inline constexpr char16_t kToDoGivenUpPrefix[] = u"[送信中止] ";

// Taken into a running access (Stat 0x2): nothing may change it.
inline bool TakenByAccess(const CToDoItem& item) { return (item.Stat & CToDoItem::kTaken) != 0; }

// Not sent now, with a send time from an earlier sending (at or after
// 1980-01-02 00:00 local time).
inline bool PutBackAfterSending(const CToDoItem& item) {
  const std::optional<int64_t> boundary = NeverSentBoundary();
  return (item.Stat & CToDoItem::kSent) == 0 && boundary && item.Time >= *boundary;
}

// Sent, or given up: "再送信する" sends it again.
inline bool MaySendAgain(const CToDoItem& item) { return (item.Stat & CToDoItem::kSent) != 0 || item.IsGivenUp(); }

inline bool AccountChosen(const AccessChoice& choice, uint32_t account) {
  return std::find(choice.accounts.begin(), choice.accounts.end(), account) != choice.accounts.end();
}

inline void TellItemsLeftAlone(int count) {
  if (count > 0) TellUser(kToDoItemsHeldMessage, UserPrompt::Kind::Warning);
}

}  // namespace taruvo
