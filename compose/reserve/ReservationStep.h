// Making a reservation: the run kind is asked (when the user wants to be
// asked) before the to-do lock is taken, then the items get it and new ones
// enter the list, which is saved. Also the run kind asked alone, and the
// reasons why a reservation was not carried out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CToDoItem;
class CToDoListContainer;
class ToDoListSaves;

// The run-kind dialog as the step sees it.
class ReservationKindChooser {
 public:
  virtual ~ReservationKindChooser() = default;
  // Shows the choice with kind selected; the chosen kind, or nullopt when
  // the user cancelled (possible only when cancelAllowed).
  virtual std::optional<uint32_t> ChooseKind(uint32_t kind, bool cancelAllowed) = 0;
};

struct ReservationServices {
  CToDoListContainer& container;
  ToDoListSaves& saves;
  ReservationKindChooser& chooser;
  bool reservationMessage = true;  // the setting ReservationMessage: ask the run kind
  std::function<void()> listChanged;               // the to-do-changed flag
  std::function<void(const Failure&)> saveFailed;  // a failed save to tell
};

// Items already in the list. False when the user cancelled (nothing
// changed). Items an access has taken keep their run kind.
[[nodiscard]] bool ReserveToDoItems(const std::vector<CToDoItem*>& listed, bool cancelAllowed,
                                    const ReservationServices& services);
// New items, which enter the list in their order. When the user cancels,
// they are deleted (their drafts stay for the clean-up at the end), and
// items is emptied.
[[nodiscard]] bool ReserveNewToDoItems(std::vector<std::unique_ptr<CToDoItem>>& items, bool cancelAllowed,
                                       const ReservationServices& services);

// Asks only the run kind (a kind below 0 starts as 0); true unless the user
// cancelled, when kind is left as it was.
[[nodiscard]] bool AskReservationKind(int32_t& kind, bool cancelAllowed, const ReservationServices& services);

// What the reason dialog shows for an item (or, without one, for a delete
// of mail left on a server): each text that applies followed by an empty
// line.
struct NoDoReasonFacts {
  const CToDoItem* item = nullptr;
  bool reservationsChecked = true;  // the Access dialog's reservations box
  bool accountChosen = true;        // the item's account is chosen there
  bool unread = false;              // a delete of mail not read completely
};
std::u16string NoDoReasonText(const NoDoReasonFacts& facts);

}  // namespace taruvo
