// What the compose window's document needs around it: the to-do list with
// its saves and reservation step, the UPLOAD/ folder, the settings it reads
// live, the notices it raises, and the item actions of other windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "compose/reserve/ReservationStep.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CSendMailToDoItem;
class CToDoListContainer;
class UserPrompt;
class ToDoListSaves;

// The actions of a reservation that other windows carry out: the
// attached-files dialog, the mailbox it was made from, the information
// dialog. The item is listed; an action names it by its id before it lets
// events run.
class ComposeItemActions {
 public:
  virtual ~ComposeItemActions() = default;
  virtual void AttachFiles(CSendMailToDoItem& item) = 0;
  virtual void ShowOrigin(CSendMailToDoItem& item) = 0;
  virtual void EditReservationInfo(CSendMailToDoItem& item) = 0;
};

// The answer to "このメールを再送しますか？".
enum class ResendAnswer { Yes, No, Cancel };

struct ComposeServices {
  CToDoListContainer& container;
  ToDoListSaves& saves;
  const ReservationServices& reservation;
  ComposeItemActions& actions;
  std::filesystem::path uploadFolder;
  // MesEditAutoBackup, read at each autosave.
  std::function<bool()> autoSaveOn;
  // The to-do list changed: the flag for the idle pass and the control
  // center's notice (kind 6).
  std::function<void()> toDoChanged;
  // The control center follows the edited item (kind 15), when TCCAutoSelect.
  std::function<void(CSendMailToDoItem&)> selectItem;
  // Yes, No or Cancel to the resend question.
  std::function<ResendAnswer()> askResend;
  // A failed save of TODOLIST.DAT to tell.
  std::function<void(const Failure&)> saveFailed;
  // Where the document's messages and questions go.
  UserPrompt& prompt;
};

}  // namespace taruvo
