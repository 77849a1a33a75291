// The compose window's item actions until their windows exist.
#include "compose/waiting/WaitingComposeItemActions.h"

#include "compose/todo/ToDoItem.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

// Turns each request for an item into one stored line, in call order, and leaves the item
// unchanged.
void WaitingComposeItemActions::Record(const char* action, const CSendMailToDoItem& item) {
  NoteWaitingUse("WaitingComposeItemActions");
  // Only the last part of the path is kept: "attach" with a path ending in UPLOAD/x.STX stores
  // "attach x.STX".
  m_calls.push_back(std::string(action) + " " + item.GetFilePath().filename().string());
}

void WaitingComposeItemActions::AttachFiles(CSendMailToDoItem& item) { Record("attach", item); }
void WaitingComposeItemActions::ShowOrigin(CSendMailToDoItem& item) { Record("origin", item); }
void WaitingComposeItemActions::EditReservationInfo(CSendMailToDoItem& item) { Record("info", item); }

std::unique_ptr<ComposeItemActions> MakeWaitingComposeItemActions() {
  return std::make_unique<WaitingComposeItemActions>();
}

}  // namespace taruvo
