// What the control center's to-do page needs of the running program: the
// to-do list and the server-mail lists with their saves, the accounts, the
// settings and access state that decide fonts and labels, and the compose
// windows. The application installs one; unset members do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "compose/todo/CToDoList.h"
#include "platform/outcome/OutcomeFwd.h"
#include "transfer/access/AccessChoice.h"

namespace taruvo {

class CAccountArray;
class CReceiveMailListsContainer;
class CSendMailToDoItem;
class CToDoListContainer;
class ComposeItemActions;
class ToDoListSaves;
struct ReservationServices;

struct ToDoPageServices {
  CToDoListContainer* toDo = nullptr;
  ToDoListSaves* saves = nullptr;
  CReceiveMailListsContainer* serverLists = nullptr;
  const CAccountArray* accounts = nullptr;
  // What the run-kind question of a resend goes through (its dialog and
  // the ReservationMessage setting of the moment); unset or null: kind 0
  // at once.
  std::function<const ReservationServices*()> reservation;
  // The attached-files dialog and the origin mailbox of a reservation.
  ComposeItemActions* actions = nullptr;
  // DeleteToDoItem and ToDoItemDuration.
  std::function<PurgeSettings()> purge;
  // The open Access dialog's choice, as its ticks stand now: rows are drawn
  // and a reservation's reason is given against it. None while the dialog
  // is closed: no row is drawn as carried out next, and the reason command
  // asks for the dialog.
  std::function<std::optional<AccessChoice>()> accessChoice;
  // The accounts of the running access; none while no access runs.
  std::function<std::optional<std::vector<uint32_t>>()> runningAccess;
  std::function<bool()> useExternalEditor;
  // The compose window of a reservation: to the front, closed without asking.
  std::function<bool(const CToDoItem&)> activateComposeWindow;
  std::function<bool(const CToDoItem&)> closeComposeWindow;
  // Opens the reservation's draft in the editor; false when it could not.
  std::function<bool(CSendMailToDoItem&)> editDraft;
  // The mailboxes forget their cached display information.
  std::function<void()> invalidateDisplayInfo;
  std::function<void(const Failure&)> saveFailed;
};

// The installed services (empty ones while none are).
ToDoPageServices& CurrentToDoPageServices();
// Installs services (null restores the empty ones); returns the previous ones.
ToDoPageServices* SetToDoPageServices(ToDoPageServices* services);

}  // namespace taruvo
