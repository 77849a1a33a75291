// The to-do page's commands that change or open reservations. Each looks
// the selected items up by id under the lock, and leaves alone (and tells
// of) those an access has taken.
#include <optional>

#include "compose/document/ComposeServices.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoOrder.h"
#include "compose/ui/CNoDoReasonDialog.h"
#include "compose/ui/CToDoOrderDialog.h"
#include "compose/ui/CToDoPropDialog.h"
#include "compose/ui/CToDoTree.h"
#include "compose/ui/ToDoPageRules.h"
#include "compose/ui/ToDoPageServices.h"
#include "platform/services/UserPrompt.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

// Carries out the page's commands on the selected reservations. The commands that change several
// items ask first, then work through the ids or rows under the to-do lock, save, and rebuild the
// page once the lock is released. Those that open a window pick the single selected item under the
// lock and release it before the window runs. Reservations taken by an access are counted or
// refused, and the person is told.
void CToDoTree::OnDelete() {
  if (!CurrentPrompt().OkCancel(kToDoDeleteQuestion)) return;
  CopyFlagsToNodes();
  int taken = 0;
  {
    std::optional<CToDoListHandle> toDoHandle;
    // Both handles are declared at block level, so the to-do lock and then the server-list lock
    // are held until the saving is done. Either list may be absent, and its rows are then ignored.
    CToDoList* list = Services().toDo ? &LockToDoList(toDoHandle.emplace(*Services().toDo)) : nullptr;
    std::optional<CReceiveMailListsHandle> serverHandle;
    CReceiveMailLists* lists = Services().serverLists ? &serverHandle.emplace(*Services().serverLists).Lock() : nullptr;
    std::vector<uint64_t> doomed;
    bool serverChanged = false;
    for (const uint32_t index : SelectedItems()) {
      CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(index));
      if (node && node->IsServerReservation() && lists) {
        auto* server = static_cast<CTDTRRMINode*>(node);
        CReceiveMailList* account = lists->GetList(server->accountId, false);
        CReceiveMailItem* mail = account ? account->FindItemById(server->itemId) : nullptr;
        if (mail == nullptr) continue;
        // Clears just the reservation this row stands for: a mail reserved for both download and
        // delete keeps the other flag and its other row.
        mail->Flags &= server->kind == kServerReservationDownload ? ~RMI_DOWNLOAD_RESERVED : ~RMI_DELETE_RESERVED;
        serverChanged = true;
      } else if (node && node->IsReservation() && list) {
        CToDoItem* item = list->FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
        if (item == nullptr) continue;
        if (TakenByAccess(*item)) {
          ++taken;
          continue;
        }
        // The id is noted before the compose window is closed, since the item pointer may not be
        // valid afterwards.
        doomed.push_back(item->ItemId());
        if ((item->Stat & CToDoItem::kEditing) && Services().closeComposeWindow) Services().closeComposeWindow(*item);
      }
    }
    // Looked up again: closing a compose window may have changed the list.
    for (const uint64_t id : doomed) {
      if (CToDoItem* item = list->FindById(id)) (void)list->RemoveItem(item);
    }
    if (list) SaveList(*list);
    if (serverChanged && !lists->Save()) TellUser(kInServerSaveFailureText, UserPrompt::Kind::Warning);
  }
  // Rebuilding waits until both locks are released and the changes are saved, so the page reads
  // the finished lists.
  AfterListChanged();
  TellItemsLeftAlone(taken);
}

void CToDoTree::OnResend() {
  // The ids are taken before the questions, so the answer applies to the rows selected when the
  // command was given, even if the list changes while a dialog is open.
  const std::vector<uint64_t> ids = SelectedReservationIds();
  if (ids.empty() || Services().toDo == nullptr) return;
  if (!CurrentPrompt().YesNo(kToDoResendQuestion, true)) return;
  int32_t kind = 0;
  // Without reservation services the run kind is not asked and stays 0. Cancelling the kind
  // question leaves all reservations as they were.
  const ReservationServices* reservation = Services().reservation ? Services().reservation() : nullptr;
  if (reservation != nullptr && !AskReservationKind(kind, true, *reservation)) return;
  int taken = 0;
  {
    CToDoListHandle handle(*Services().toDo);
    CToDoList& list = LockToDoList(handle);
    for (const uint64_t id : ids) {
      CToDoItem* item = list.FindById(id);
      // Checked for each item because a mixed selection can hold reservations that may not be sent
      // again, and because the list may have changed during the questions.
      if (item == nullptr || !MaySendAgain(*item)) continue;
      if (TakenByAccess(*item)) {
        ++taken;
        continue;
      }
      item->Pend = static_cast<uint32_t>(kind);
      item->ReopenForSending();
    }
    SaveList(list);
  }
  AfterListChanged();
  TellItemsLeftAlone(taken);
}

void CToDoTree::OnStopResend() {
  const std::vector<uint64_t> ids = SelectedReservationIds();
  if (ids.empty() || Services().toDo == nullptr) return;
  if (!CurrentPrompt().YesNo(kToDoStopResendQuestion, true)) return;
  int taken = 0;
  {
    CToDoListHandle handle(*Services().toDo);
    CToDoList& list = LockToDoList(handle);
    for (const uint64_t id : ids) {
      CToDoItem* item = list.FindById(id);
      if (item == nullptr || !PutBackAfterSending(*item)) continue;
      if (TakenByAccess(*item)) {
        ++taken;
        continue;
      }
      // Setting the bit again marks the reservation as carried out without sending it; Pend and
      // the other state bits stay as they are.
      item->Stat |= CToDoItem::kSent;
    }
    SaveList(list);
  }
  AfterListChanged();
  TellItemsLeftAlone(taken);
}

void CToDoTree::OnWhyNotDone() {
  const std::vector<uint32_t> selected = SelectedItems();
  if (selected.size() != 1) return;
  CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(selected.front()));
  if (node == nullptr || !(node->IsReservation() || node->IsServerReservation())) return;
  // The reasons name the Access dialog's ticks, so they are given only
  // against the dialog the person has open, as its ticks stand now.
  const std::optional<AccessChoice> known =
      Services().accessChoice ? Services().accessChoice() : std::optional<AccessChoice>{};
  if (!known) {
    TellUser(kToDoOpenAccessDialogMessage, UserPrompt::Kind::Information);
    return;
  }
  const AccessChoice& choice = *known;
  std::unique_ptr<CNoDoReasonDialog> dialog;
  if (node->IsServerReservation()) {
    const auto* server = static_cast<CTDTRRMINode*>(node);
    // A server row has no to-do item, so the first fact is null. The last one is true for a delete
    // of mail not yet read, the same condition that keeps the row out of the second font.
    NoDoReasonFacts facts{nullptr, choice.reservations, AccountChosen(choice, server->accountId),
                          server->kind == kServerReservationDelete &&
                              (server->serverFlags & (RMI_NEW | RMI_DOWNLOAD_RESERVED)) != 0};
    dialog = std::make_unique<CNoDoReasonDialog>(facts, this);
  } else if (Services().toDo) {
    // The text is made under the lock; the dialog then shows it without.
    CToDoListHandle handle(*Services().toDo);
    const CToDoItem* item = LockToDoList(handle).FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
    if (item == nullptr) return;
    NoDoReasonFacts facts{item, choice.reservations, AccountChosen(choice, item->Acnt), false};
    dialog = std::make_unique<CNoDoReasonDialog>(facts, this);
  }
  if (dialog) dialog->exec();
}

// Works in three steps: mark the item as edited under the lock, open the editor without the lock,
// then settle the mark under a new lock. The mark is what keeps the item pointer usable in the
// middle step.
void CToDoTree::EditText() {
  if (Services().toDo == nullptr) return;
  const bool external = Services().useExternalEditor && Services().useExternalEditor();
  CSendMailToDoItem* item = nullptr;
  uint64_t id = 0;
  bool wasEditing = false;
  {
    CToDoListHandle handle(*Services().toDo);
    CToDoList& list = LockToDoList(handle);
    item = dynamic_cast<CSendMailToDoItem*>(SingleSelectedItem(list));
    if (item == nullptr) return;
    if (TakenByAccess(*item)) {
      TellItemsLeftAlone(1);
      return;
    }
    wasEditing = (item->Stat & CToDoItem::kEditing) != 0;
    // With the built-in editor, a draft already being edited has its window brought forward
    // instead of being opened twice. With an external editor the draft is opened again.
    if (!external && wasEditing) {
      if (Services().activateComposeWindow) (void)Services().activateComposeWindow(*item);
      return;
    }
    if (!item->HasFile() || !Services().editDraft) return;
    // Marked as edited while the editor opens, so that no purge frees it
    // meanwhile.
    item->Stat |= CToDoItem::kEditing;
    id = item->ItemId();
  }
  const bool opened = Services().editDraft(*item);
  {
    CToDoListHandle handle(*Services().toDo);
    // The list was unlocked while the editor opened, so the item is looked up by id and may be
    // gone.
    if (CToDoItem* again = LockToDoList(handle).FindById(id)) {
      // The mark stays only for a built-in editor that did open. After a failure or with an
      // external editor it returns to what it was: cleared if this call set it, kept if wasEditing
      // was true.
      if (opened && !external) {
        again->Stat |= CToDoItem::kEditing;
      } else if (!wasEditing) {
        again->Stat &= ~CToDoItem::kEditing;
      }
    }
  }
  // No row is added or moved, so a repaint is enough for the changed mark and font.
  ResetTextCache();
  viewport()->update();
}

void CToDoTree::OnAttachFiles() {
  if (Services().toDo == nullptr || Services().actions == nullptr) return;
  CSendMailToDoItem* item = nullptr;
  {
    CToDoListHandle handle(*Services().toDo);
    item = dynamic_cast<CSendMailToDoItem*>(SingleSelectedItem(LockToDoList(handle)));
    if (item == nullptr || item->Cmd != CToDoItem::kSendMail) return;
    if (TakenByAccess(*item)) {
      TellItemsLeftAlone(1);
      return;
    }
  }
  // The dialog names the item by its id from here on.
  Services().actions->AttachFiles(*item);
  {
    CToDoListHandle handle(*Services().toDo);
    // The list is saved and the page rebuilt whatever was done in the attachment dialog, as no
    // result comes back from it.
    SaveList(LockToDoList(handle));
  }
  AfterListChanged();
}

void CToDoTree::OnOrder() {
  if (Services().toDo == nullptr || Services().saves == nullptr) return;
  std::optional<ToDoOrder> order;
  {
    CToDoListHandle handle(*Services().toDo);
    auto* item = dynamic_cast<CSendMailToDoItem*>(SingleSelectedItem(LockToDoList(handle)));
    if (item == nullptr || item->Cmd != CToDoItem::kSendMail) return;
    // The order is collected under the lock, but the dialog runs without it; a list that changes
    // meanwhile is noticed when the order is applied.
    order.emplace(*Services().toDo, item);
  }
  // An access may have taken the selected reservation since it was chosen:
  // with nothing to order the dialog does not open.
  if (order->Input().empty()) return;
  CToDoOrderDialog dialog(*order, *Services().saves, this);
  // The dialog also ends as accepted when only the save failed, so the page still shows the new
  // order held in memory.
  if (dialog.exec() == QDialog::Accepted) AfterListChanged();
}

void CToDoTree::OnProperties() {
  if (Services().toDo == nullptr) return;
  std::optional<ToDoDetails> details;
  {
    CToDoListHandle handle(*Services().toDo);
    auto* item = dynamic_cast<CSendMailToDoItem*>(SingleSelectedItem(LockToDoList(handle)));
    if (item == nullptr) return;
    // The facts are gathered under the lock, so the window can stay open while the reservation
    // changes or goes away.
    details = MakeToDoDetails(*item);
  }
  CToDoPropDialog dialog(*details, this);
  dialog.exec();
}

void CToDoTree::OnShowOrigin() {
  if (Services().toDo == nullptr || Services().actions == nullptr) return;
  CSendMailToDoItem* item = nullptr;
  {
    CToDoListHandle handle(*Services().toDo);
    item = dynamic_cast<CSendMailToDoItem*>(SingleSelectedItem(LockToDoList(handle)));
  }
  if (item != nullptr && item->HasOrigin()) Services().actions->ShowOrigin(*item);
}

// Passes no services of its own, so the page follows whatever is installed at the time of each
// use.
CTCCPage* MakeToDoTreePage(CTCCDialog& dialog, QWidget* parent) { return new CToDoTree(dialog, 0, parent); }

}  // namespace taruvo
